#include "scripting/QtEngineLogging.h"

#include <QLoggingCategory>

namespace ff {

void QuietEngineLogging()
{
    // Qt applies QT_LOGGING_CONF and QT_LOGGING_RULES after these rules, so a developer can
    // still turn the categories on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.*=false\nqt.v4.*=false"));
}

} // namespace ff
