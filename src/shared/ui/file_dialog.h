#pragma once
// The program's file dialogs (Qt's own, not the system's) as the office reads
// them: whole column captions and names in the list and the side bar, and
// sizes in KB and MB as the desktop's explorer gives them.

#include <QString>

class QFileDialog;

namespace kr::ui {

// A file size as the office reads it: "12 KB" (whole kilobytes, rounded up,
// as the explorer shows them), "3.4 MB", "168 MB".
QString OfficeFileSize(qint64 bytes);
// Sizes the dialog's list columns and side bar to their texts and shows its
// sizes as OfficeFileSize does; done by PrepareWindow for every file dialog.
void FitFileDialog(QFileDialog &dialog);

} // namespace kr::ui
