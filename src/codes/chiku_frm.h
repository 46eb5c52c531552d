#pragma once
// The district table Chiku: each row ties a postal code to a branch and names
// its ward (city, county) and town. One row at a time like the code tables,
// and in bulk: a search of the postal-code directory fills the grid, the user
// marks rows and registers every marked row under the chosen branch at once.

#include "code_common.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class Chiku_frm : public CodeEntryForm {
    Q_OBJECT
public:
    explicit Chiku_frm(QWidget *parent = nullptr);

    // Opening: the branch list, the default branch (that of the district with
    // the highest code, 1 for an empty table), then a cleared screen.
    void init() override;

    // The searches of the postal-code directory: by the beginning of the
    // postal code (hyphens dropped) or of the ward, city or county.
    enum class SearchBy { PostalCode, Ward };
    void searchZip(const QString &text, SearchBy by);
    // Registers every marked grid row under the chosen branch, all or nothing.
    void registerMarked();

    bool markMode() const { return markMode_; }
    int defaultBranch() const { return defaultBranch_; }

    // ebox(0) code, (1) postal code, (2) ward, (3) town; F6(0) the district list.
    ControlArray<QComboBox> cbox;   // cbox(0): the branch
    QLineEdit *Yubinkensaku = nullptr;
    QLineEdit *kensaku = nullptr;
    FlexGrid *List = nullptr;
    QPushButton *cmdChkDel = nullptr;
    QPushButton *cmdAllChk = nullptr;
    QPushButton *cmdAllSave = nullptr;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

    void clearOwnState() override;
    void showRow(const Recordset &rs) override;
    // Only through the districts of the branch chosen in the combo.
    Recordset openStep(bool next, double bound) override;
    void checkSavable() override;
    void writeFields(Recordset &rs) override;
    QString renumberedNotice() const override;
    bool inUse(double code, const Recordset &row) override;
    void openLookup() override;
    void unloadLookup() override;

private:
    bool markMode_ = false;
    int defaultBranch_ = 1;
    // The listed rows shown shorter than the directory has them, by grid
    // row: the headings of the columns cut.
    QMap<int, QStringList> shortened_;

    void setListHead();
    int branchCode() const;
    void gridClicked();
    void copyRowToBoxes(int row);
    void setAllMarks(bool on);
    // Asks, before anything is stored, whether the marked rows among those
    // (grid rows) that were shown shortened go in shortened or stay out.
    enum class ShortenedRows { Store, LeaveOut, StoreNothing };
    ShortenedRows askAboutShortened(const QList<int> &rows);
};

} // namespace kr
