// What the editor's small dialogs share in their look and help: a width that leaves the
// whole title readable in the window manager's title bar, and the help topic that F1 opens
// while the dialog is in front.
#pragma once

class QDialogButtonBox;
class QWidget;

namespace quentaro {

// The width a window needs for its title beside the title bar's buttons.
int TitleBarWidth(const QWidget* window);
// Keeps the window at least as wide as its title needs (call after setting the title).
void KeepTitleReadable(QWidget* window);

// Gives the box's OK and Cancel buttons their Alt+letters ("&OK", "&Cancel").
void GiveMnemonics(QDialogButtonBox* buttons);

// The help topic (a file of the help, "edit_time.htm") of a window; F1 in it opens that
// topic. A window without one gives the topic of the window it belongs to.
void SetHelpTopic(QWidget* window, const char* topicFile);
const char* HelpTopicProperty();

} // namespace quentaro
