// Text measures of the standard PDF fonts taken from their metric twins that Debian ships:
// Liberation Sans for Helvetica, Liberation Serif for Times and Liberation Mono for Courier
// have the same advance widths.
#pragma once

#include "output/form/FormAppearance.h"

#include <memory>

namespace ff {

class TQtFormFontMetrics : public TFormFontMetrics
{
public:
    TQtFormFontMetrics();
    ~TQtFormFontMetrics() override;
    double Width(const TFormFont& f, std::string_view sUtf8) const override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace ff
