// The script worker: a process of ours that holds a copy of one sheet and its script engine,
// runs the operations the program sends (scripting/worker/ScriptWorkerProtocol.h) and answers
// with the log lines and the changes. A call that ignores its interrupt past the grace period
// ends the process, with the reason sent first.
#pragma once

namespace ff {

// main() of folioforge-script-worker. Arguments: --progress-fd N, --grace MS.
int RunScriptWorker(int argc, char** argv);

} // namespace ff
