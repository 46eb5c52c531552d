#include "roster_common.h"

#include "save_notices.h"

#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace kr::roster {

namespace {
}

std::optional<QString> SearchMember()
{
    return HelpKanji_frm::PickMemberNo();
}

bool SaveWithLockWait(const std::function<minutes::RosterSaveResult()> &save)
{
    for (int attempt = 1;; ++attempt) {
        try {
            const minutes::RosterSaveResult r = save();
            if (!r.refusal.isEmpty()) {
                AlertBox(r.refusal);
                return false;
            }
            if (r.vanished > 0)
                AlertBox(minutes::VanishedNotice(r.vanished));
            return true;
        } catch (const DbError &e) {
            if (!e.isLock())
                throw;
            if (attempt >= minutes::kSaveLockAttempts) {
                AlertBox(QStringLiteral("他の端末が使用中のため保存できませんでした。"));
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

CellEditors AddCellEditors(Form &form, FlexGrid &grid)
{
    CellEditors e;
    e.box = form.addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Off, .align = Qt::AlignRight});
    form.setTabStop(e.box, false);
    e.box->hide();
    e.combo = form.addComboBox({0, 0, 0, 0}, -1);
    form.setTabStop(e.combo, false);
    e.combo->hide();
    QObject::connect(&grid, &FlexGrid::scrolled, e.box, &QWidget::hide);
    QObject::connect(&grid, &FlexGrid::scrolled, e.combo, &QWidget::hide);
    return e;
}

void ShowCellEditor(FlexGrid &grid, QLineEdit *box)
{
    QFont f = box->font();
    f.setPointSizeF(11);
    box->setFont(f);
    grid.placeOverCell(box);
    box->show();
    box->setText(grid.textMatrix(grid.row(), grid.col()));
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void ShowCellCombo(FlexGrid &grid, QComboBox *box)
{
    grid.placeOverCell(box);
    box->resize(box->width(), box->sizeHint().height());
    box->show();
    box->setFocus(Qt::OtherFocusReason);
}

} // namespace kr::roster
