/*
 * Creates and maps the page the program and its worker share. On the program's side,
 * TScriptProgressPage makes it with memfd_create and keeps the descriptor open across exec. On the
 * worker's side, PublishScriptProgressTo maps that descriptor and installs Publish as the progress
 * hook. Publish stores the object first and then the step with release order, so a reader that
 * loads the step with acquire sees the object stored with it.
 */
#include "scripting/worker/QtScriptWorkerProgress.h"

#include <sys/mman.h>
#include <unistd.h>

namespace ff {

namespace {

constexpr std::size_t kPageBytes = 4096;
static_assert(sizeof(TSharedScriptProgress) <= kPageBytes);

TSharedScriptProgress* Map(int fd)
{
    void* p = mmap(nullptr, kPageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<TSharedScriptProgress*>(p);
}

TSharedScriptProgress* gPublished = nullptr;

void Publish(TScriptStep step, std::int32_t nObject)
{
    gPublished->Object.store(nObject, std::memory_order_relaxed);
    gPublished->Step.store(static_cast<std::int32_t>(step), std::memory_order_release);
}

} // namespace

TScriptProgressPage::TScriptProgressPage()
{
    // Not closed on exec: the worker inherits it.
    FFd = memfd_create("folioforge-script-progress", 0);
    if (FFd < 0) return;
    if (ftruncate(FFd, kPageBytes) != 0 || !(FPage = Map(FFd))) {
        close(FFd);
        FFd = -1;
        FPage = nullptr;
        return;
    }
    // Constructs the atomics in the mapped bytes, so both sides start at step 0 and object -1.
    new (FPage) TSharedScriptProgress();
}

TScriptProgressPage::~TScriptProgressPage()
{
    if (FPage) munmap(FPage, kPageBytes);
    if (FFd >= 0) close(FFd);
}

TScriptStep TScriptProgressPage::Step() const
{
    return FPage ? static_cast<TScriptStep>(FPage->Step.load(std::memory_order_acquire))
                 : TScriptStep::Idle;
}

std::int32_t TScriptProgressPage::Object() const
{
    return FPage ? FPage->Object.load(std::memory_order_relaxed) : -1;
}

void TScriptProgressPage::Clear()
{
    if (!FPage) return;
    FPage->Step.store(0);
    FPage->Object.store(-1);
}

bool PublishScriptProgressTo(int nFd)
{
    TSharedScriptProgress* p = Map(nFd);
    // The descriptor is closed once mapped; the mapping stays valid without it.
    close(nFd);
    if (!p) return false;
    gPublished = p;
    SetScriptProgressHook(&Publish);
    return true;
}

} // namespace ff
