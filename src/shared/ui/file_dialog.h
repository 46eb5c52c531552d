#pragma once
// The program's file dialogs (Qt's own, not the system's) as the office reads
// them: every column in Japanese (the type of a folder and of each kind of
// file, dates as 2026/12/13 10:05, sizes in KB and MB as the desktop's
// explorer gives them), whole column captions and names in the list and the
// side bar, at the screen scale; a folder's name or path typed into the name
// box opens the folder.

#include <QFileDialog>
#include <QString>

class QDateTime;
class QFileInfo;

namespace kr::ui {

// The dialog that chooses an existing file. Enter or 開く on a folder's
// name or path opens that folder; on a name that is no file it says so over
// the dialog, which stays open.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
    void accept() override;
};

// A file size as the office reads it: "12 KB" (whole kilobytes, rounded up,
// as the explorer shows them), "3.4 MB", "168 MB".
QString OfficeFileSize(qint64 bytes);
// The type of a file as the list shows it: "ファイル フォルダー" for a
// folder, the kind's Japanese name for the files the program works with
// ("LZH 圧縮ファイル"), else "<extension> ファイル" as the explorer names
// a kind it does not know.
QString OfficeFileType(const QFileInfo &file);
// A file's time as the list shows it: "2026/12/13 10:05".
QString OfficeFileTime(const QDateTime &time);
// Shows the dialog's columns and captions in Japanese and its sizes as
// OfficeFileSize does, sizes its list columns and side bar to their texts,
// and gives it the size of its texts at the scale of its font; done by
// PrepareWindow for every file dialog.
void FitFileDialog(QFileDialog &dialog, double scale = 1);

} // namespace kr::ui
