#pragma once
// The district table Chiku: each row ties a postal code to a branch and names
// its ward (city, county) and town. One row at a time like the code tables,
// and in bulk: a search of the postal-code directory fills the grid, the user
// marks rows and registers every marked row under the chosen branch at once.

#include "shared/ui/form.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class Chiku_frm : public Form {
    Q_OBJECT
public:
    explicit Chiku_frm(QWidget *parent = nullptr);

    // Opening: the branch list, the default branch (that of the district with
    // the highest code, 1 for an empty table), then a cleared screen.
    void init() override;

    // The single-row procedures (the caller clears afterwards).
    void Register();
    void Display();
    void Delete();

    // The searches of the postal-code directory: by the beginning of the
    // postal code (hyphens dropped) or of the ward, city or county.
    enum class SearchBy { PostalCode, Ward };
    void searchZip(const QString &text, SearchBy by);
    // Registers every marked grid row under the chosen branch, all or nothing.
    void registerMarked();

    bool newFlag() const { return newFlag_; }
    bool markMode() const { return markMode_; }
    int defaultBranch() const { return defaultBranch_; }

    // ebox(0) code, (1) postal code, (2) ward, (3) town.
    ControlArray<QLineEdit> ebox;
    ControlArray<QComboBox> cbox;   // cbox(0): the branch
    ControlArray<QPushButton> F6;   // F6(0): the district list
    ControlArray<QPushButton> Command;
    QLineEdit *Yubinkensaku = nullptr;
    QLineEdit *kensaku = nullptr;
    FlexGrid *List = nullptr;
    QPushButton *cmdChkDel = nullptr;
    QPushButton *cmdAllChk = nullptr;
    QPushButton *cmdAllSave = nullptr;
    QPushButton *cmdLeft = nullptr;
    QPushButton *cmdRight = nullptr;
    QLabel *Title = nullptr;
    QLabel *message = nullptr;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool newFlag_ = true;
    bool markMode_ = false;
    int defaultBranch_ = 1;
    double loadedCode_ = 0;   // code of the row last loaded

    void ClearEntry();
    void setListHead();
    double codeNumber() const;
    int branchCode() const;
    void stepTo(bool next);
    void enterOnCode();
    void openDistrictList();
    void gridClicked();
    void copyRowToBoxes(int row);
    void setAllMarks(bool on);
    bool districtInUse(double code, const QString &postalCode);
    void onCommand(int index);
};

} // namespace kr
