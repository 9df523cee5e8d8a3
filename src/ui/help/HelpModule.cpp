// The help module's one export: the editor finds it by name (kHelpWindowFactory) after
// loading quentaro-help.so.
#include "ui/help/HelpViewer.h"

extern "C" __attribute__((visibility("default"))) quentaro::CHelpWindow*
QuentaroCreateHelpWindow(const QString& installedCollection, QWidget* parent) {
    return new quentaro::CHelpViewer(installedCollection, parent);
}
