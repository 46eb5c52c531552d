#pragma once
// The non-member selection screen (会員外条件別): counts by class and
// division under the filters, the list of a count row's non-members with
// marks, and the outputs of the marked ones: envelopes, labels, the list,
// the counts and the CSV file.

#include "nonmembers/printouts.h"
#include "nonmembers/queries/nonmember_queries.h"
#include "shared/ui/form.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

class KaiinGaiJoken_frm : public Form {
    Q_OBJECT
public:
    KaiinGaiJoken_frm();
    void init() override;

    void ClearScreen();
    void ShowCounts();
    // A count row (1 and on) or -1 for the narrowing of F9.
    void ShowMeibo(int mode);
    void PrintDm();
    void PrintFutouDai();
    void PrintFutouSyo();
    void PrintNinsuu();
    void PrintMeibo();
    void SaveMeiboCsv();

    // The CSV file of the working folder.
    static QString CsvPath();

    QLabel *Title;
    ControlArray<QComboBox> cbox;        // 0 class, 1 division
    ControlArray<QLineEdit> ebox;        // 0 part of the name, 1 part of the address
    FlexGrid *List;
    FlexGrid *ListMeibo;
    QLabel *sNinsuu;
    ControlArray<QPushButton> Command;   // 0-6, 9, 10
    QPushButton *cmdDM;
    QLineEdit *dmNo;
    QRadioButton *KobetuAdd;
    QRadioButton *AllAdd;
    QLabel *message;

    int SelBunruiCode = 0;
    int SelKubunCode = 0;
    QString SelBunruiNamae;
    QDate PrintDate;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The filters of the F10 that made the counts, and each count row's group
    // (the total last): a row's list is read from these, not from the boxes.
    nonmembers::ListFilter countFilter_;
    QString countKubunName_;
    QList<nonmembers::Group> countGroups_;
    // What the list heading prints about the rows in ListMeibo.
    nonmembers::ListHeading heading_;

    bool layoutRecorded_ = false;
    double listShare_ = 0, meiboShare_ = 0;
    int gridBottom_ = 0, buttonDistance_ = 0, gap_ = 0;

    void SetCountGridHead();
    void SetMeiboGridHead();
    nonmembers::ListFilter boxFilter() const;
    void countRowClicked();
    void meiboClicked();
    void fillMeibo(const nonmembers::ListFilter &filter, const nonmembers::Group &group);
    bool askPrinter();
    void printMailing(const QList<report::Addressee> &list,
                      const std::function<void(const QList<report::Addressee> &)> &print);
};

} // namespace kr
