// folioforge: the sheet designer.
#include "designer/app/DesignerApplication.h"

int main(int argc, char** argv)
{
    return ff::RunDesigner(argc, argv);
}
