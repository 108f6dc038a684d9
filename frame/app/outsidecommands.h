#pragma once
// Commands that hand the user over to components outside the program's own: views and a connection
// tool created by class.

#include "interfaces/host.h"

class QWidget;

namespace qx::frame {

class CRtServiceQueue;

// An outside view created by class for the main window and the application; a class that cannot be
// created raises. Without `pausedQueue` the view's answer is its own business. With it, the current
// service does not refresh while the view is made and is refreshed once the view stands, and a view
// that cannot be made says why in a tip at `pane`.
void OpenOutsideView(REFCLSID clsid, IUnknown* mainWindow, IFlgInstance* instance, QWidget* pane,
                     CRtServiceQueue* pausedQueue);

// The outside connection tool, given the session's default connection and database name.
void RunConnectionTool(IFlgInstance* instance);

} // namespace qx::frame
