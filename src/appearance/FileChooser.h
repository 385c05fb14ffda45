#pragma once

// Every file and folder the program asks the user for. Where the desktop
// runs a portal with a file chooser, its own dialog shows, over the window
// that asks, and the window takes no input meanwhile. Elsewhere Qt's own
// dialog shows, in the program's looks (its icons, columns wide enough for
// what they hold), and takes a path or a name typed into its field over what
// its list has selected.

#include "platform/PortalFileChooser.h"

#include <QFileDialog>

#include <optional>

class QWidget;

namespace FileChooser {

// What the user chose (one path unless several files were asked for), or
// nothing when they cancelled. message is a line shown under Qt's dialog's
// list; the desktop's dialog has no place for it. suffix is added to a file
// name saved without one.
std::optional<QStringList> choose(QWidget *parent, const FileRequest &request,
                                  const QString &message = {}, const QString &suffix = {});

// The usual requests, as Qt's static functions name them.
QStringList openFiles(QWidget *parent, const QString &title, const QString &filter,
                      const QString &folder = {}, const QString &acceptLabel = {});
std::optional<QString> saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                                const QString &filter, const QString &suffix = {});
std::optional<QString> folder(QWidget *parent, const QString &title, const QString &start,
                              const QString &acceptLabel = {}, const QString &message = {});

// Whether the desktop's dialog is asked first; on unless turned off (the
// tests turn it off).
void setPortalAsked(bool asked);

} // namespace FileChooser

// Qt's file dialog as the program shows it where the desktop offers none.
class PlainFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    PlainFileDialog(QWidget *parent, const FileRequest &request, const QString &message,
                    const QString &suffix);

    // What was chosen: what the field holds when it names something the
    // dialog takes, else what the list has selected.
    QStringList chosen() const { return m_chosen; }

    void accept() override;

private:
    // The program's icons on the dialog's buttons and for the files.
    void wearOwnLooks();
    // What the field names, relative to the folder shown, with "~" for the
    // home folder; nothing when the field is empty.
    std::optional<QString> typedPath() const;

    QStringList m_chosen;
};
