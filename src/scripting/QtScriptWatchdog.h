// A thread that stops a script that runs past its time limit: armed before every call into the
// engine, disarmed after; when the limit passes first it interrupts the engine (and any dice
// roll in progress). One per engine, started on first use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ff {

class TScriptWatchdog
{
public:
    // fnInterrupt runs on the watchdog's thread; it must be thread-safe.
    explicit TScriptWatchdog(std::function<void()> fnInterrupt);
    ~TScriptWatchdog();
    TScriptWatchdog(const TScriptWatchdog&) = delete;
    TScriptWatchdog& operator=(const TScriptWatchdog&) = delete;

    void Arm(int nMilliseconds);
    // True when the limit passed (and the interrupt was sent) since Arm.
    bool Disarm();

private:
    void Loop();

    std::function<void()> FInterrupt;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::chrono::steady_clock::time_point FDeadline;
    bool FArmed = false;
    bool FFired = false;
    bool FStop = false;
    bool FIdle = false; // the thread waits without a deadline and needs a wake-up
    std::thread FThread;
};

} // namespace ff
