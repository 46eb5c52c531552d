#pragma once
// The dues file import screen: a branch is chosen, its password proved at
// 表示 (F10), its dues file chosen in 受信 (an archive is unpacked first) and
// previewed with the fate of every row; F3 imports that file after a backup
// of the six dues tables (exchange/queries/dues_import.h). Only the branch
// and file of the last passed 表示 are imported, while that branch is still
// selected; F1 and a change of branch end the proof. The preview, its count
// and its total are of the branch and the kind of file chosen: another
// branch or kind empties them.

#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kr {

class FlexGrid;

class KaihiRead_frm : public Form {
    Q_OBJECT
public:
    KaihiRead_frm();

    void init() override;
    // 表示: the password, the file choice and the preview.
    void Action();
    void ClearScreen();
    void SetGridHeader();
    void ExportList();
    void ImportDues();

    QString SibuPassword;    // proved at the last passed 表示
    QString DuesFilePath;    // the chosen (or unpacked) dues file
    QDate StampDate;
    int provenBranch() const { return provenCode_; }

    QLabel *Title = nullptr;
    QLabel *iCaption = nullptr;
    ControlArray<QComboBox> cbox;
    QCheckBox *optKaitou = nullptr;
    FlexGrid *List = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *sNinsuu = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *sGokei = nullptr;
    QLabel *message = nullptr;
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 3 F3, 10 F10

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The file dialog: the path chosen, empty when none was.
    QString ChooseDuesFile(bool archive);
    // The preview of DuesFilePath, or of archive's .mdb unpacked into 受信
    // first (it takes its name there only once read as the branch's dues
    // file). A file refused, after saying why, leaves the list shown before
    // it; stopped, the list is empty.
    enum class Preview { Shown, Refused, Stopped };
    Preview ShowDuesFile(int code, const QString &password, const QString &archive);
    void ShowTotals(int count, qint64 total);
    void endProof();
    // The proof, the file, the rows and the figures of the preview shown go.
    void dropPreview();

    int provenCode_ = 0;
    QString provenPath_;
    EdgeDistances edges_;
    QList<QWidget *> bottomRow() const;
};

} // namespace kr
