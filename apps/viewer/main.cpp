// Quillbox2: the viewer that fills character sheets in.
#include "viewer/ViewerApplication.h"

int main(int argc, char** argv)
{
    return ff::RunViewer(argc, argv);
}
