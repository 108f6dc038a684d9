#include "frame/app/quillonapp.h"
#include "print/grid/gridview.h"

int main(int argc, char** argv)
{
    quillon::CQuillonApp app(argc, argv);
    // Lists print through list printing.
    qx::print::InstallGridPrinting();
    return app.execute();
}
