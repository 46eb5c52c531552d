#pragma once
// The 議案 page of the minutes screen: the agenda grid List with its edit box
// tBox, "追加", "全ﾁｪｯｸ(F3)", "全ﾁｪｯｸ:消(F4)" and "議案保存".

#include "detail_page.h"
#include "minutes_tab.h"

#include <QObject>

#include <memory>

class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;
class Form;

class AgendaTab : public QObject, public MinutesTab {
    Q_OBJECT
public:
    // Builds the page's controls on the page widget of the screen.
    AgendaTab(Form &screen, QWidget *page);

    void clear() override;
    void load(int32_t code) override;
    SaveResult save(Database &db, int32_t code) override;
    bool functionKey(int qtKey) override;
    QString nothingToSave() const override;
    bool fieldKey(QWidget *field, int key) override;
    bool fieldLeft(QWidget *field) override;
    ShownDetailPage *shownDetail() override { return detail_.get(); }

    void SetGianHeader();
    void AddGianRow();
    void EditGianCell();
    void CheckAllGian();
    void UncheckAllGian();

    FlexGrid *List;
    QLineEdit *tBox;
    QPushButton *cmdGianTuika;   // 追加
    QPushButton *cmdGianSave;    // 議案保存
    QPushButton *checkAll;       // Command(3)
    QPushButton *uncheckAll;     // Command(4)

private:
    Form &screen_;
    std::unique_ptr<ShownDetailPage> detail_;
    void cellClicked();
    void setChecks(bool on);
    // The box's text into the agenda cell under it, as Enter writes it.
    void writeCell();
};

} // namespace kr
