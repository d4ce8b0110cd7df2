#include "scripting/worker/QtScriptWorkerMain.h"

int main(int argc, char** argv)
{
    return ff::RunScriptWorker(argc, argv);
}
