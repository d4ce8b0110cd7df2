// Collects the messages the code under test shows through the message sink, for the lifetime of
// the object.
#pragma once

#include "support/MessageSink.h"

#include <string>
#include <vector>

namespace ff::test {

class TRecordingSink : public TMessageSink
{
public:
    TRecordingSink() { SetMessageSink(this); }
    ~TRecordingSink() override { SetMessageSink(nullptr); }
    void ShowMessage(const std::string& sText) override { Messages.push_back(sText); }
    std::vector<std::string> Messages;
};

} // namespace ff::test
