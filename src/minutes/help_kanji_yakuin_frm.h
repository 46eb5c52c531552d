#pragma once
// The officer and section-member picker ("さがす"): the minutes screens add
// attendees in bulk with it. It lists the officers of a chosen level, the
// members of one specialist section, or both, every row marked "○"; the user
// unmarks who did not attend and confirms with OK.
//
//   auto picked = HelpKanjiYakuin_frm::PickMembers(this);   // init, show modally on the caller
//   if (picked) for (const auto &m : *picked) ... m.kaiinNo, m.namae, m.rank ...
//
// or, step by step as the minutes screens were designed:
//   auto &pick = HelpKanjiYakuin_frm::instance();
//   pick.init("Kaiin", "Yakuin");
//   ui::ExecModal(pick);
//   if (pick.Selected) ... the rows of pick.List whose column 0 is "○" ...
//
// The dialog is one default instance that stays loaded while hidden; OK and
// Esc only hide it, the close box unloads it (Selected is then false).

#include "shell/lookup_dialog.h"
#include "shared/ui/form.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kr {

class HelpKanjiYakuin_frm : public Form, public DefaultInstance<HelpKanjiYakuin_frm> {
    Q_OBJECT
public:
    // Results of the last showing.
    bool Selected = false;
    QString SelKaiinNo;
    QString SelNamae;

    // One chosen member: a marked row of the list.
    struct Picked {
        int32_t kaiinNo = 0;
        QString namae;
        QString rank;       // officer level "0" to "3"; "" for a section member
        QString title;      // post title or section name
        QString branch;     // branch name
        int16_t branchCode = 0;
    };
    // The marked rows of the list, top to bottom.
    QList<Picked> pickedMembers() const;
    // init, shown modally centred on the caller; the marked rows after OK,
    // nullopt after Esc or the close box.
    static std::optional<QList<Picked>> PickMembers(QWidget *caller);

    // Prepares the dialog for one showing: results, levels, section list
    // and grid back to their start. Neither argument changes what it offers.
    using Form::init;
    void init(const QString &key, const QString &extra);

    // The search of "さがす".
    void SearchMembers();
    void MarkAll();
    void ClearMarks();

    // Controls as designed.
    QCheckBox *fuku;        // 副会長以上
    QCheckBox *bucho;       // 部長以上
    QCheckBox *jicho;       // 次長以上
    QCheckBox *buchoonly;   // 部長
    QCheckBox *jichoonly;   // 次長
    ControlArray<QComboBox> cbox;       // cbox(1): specialist section
    ControlArray<QPushButton> Btn;      // 0 さがす, 1 OK, 2 ﾁｪｯｸ消す, 3 ﾁｪｯｸ
    ClickLabel *ClrBtn;
    QLabel *iCaption;
    QLabel *message;
    FlexGrid *List;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    friend class DefaultInstance<HelpKanjiYakuin_frm>;
    HelpKanjiYakuin_frm();
    QString initKey_;
    QList<QCheckBox *> levels() const;
    void levelClicked(QCheckBox *box);
    void clearFilters();
    void cancel();
    void setupGrid();
};

} // namespace kr
