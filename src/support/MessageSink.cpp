/*
 * Sends messages to one process-wide sink, or to stderr while none is set.
 */
#include "support/MessageSink.h"

#include <cstdio>

namespace ff {

namespace {
TMessageSink* gSink = nullptr;
}

void SetMessageSink(TMessageSink* pSink)
{
    // The pointer is only stored here and never deleted, so the caller keeps it alive or clears
    // it.
    gSink = pSink;
}
TMessageSink* GetMessageSink()
{
    return gSink;
}

void ShowMessage(const std::string& sText)
{
    if (gSink)
        gSink->ShowMessage(sText);
    else
        std::fprintf(stderr, "%s\n", sText.c_str());
}

void ShowCaptionedMessage(const std::string& sCaption, const std::string& sText)
{
    if (gSink)
        gSink->ShowCaptionedMessage(sCaption, sText);
    else
        std::fprintf(stderr, "%s: %s\n", sCaption.c_str(), sText.c_str());
}

} // namespace ff
