#pragma once
// One member's month calendar of one fiscal year and branch, a grid row per
// month, whose codes the office corrects and saves: KaiinKaihiMeisai_frm on
// the association calendar (NyukinData), KaiinRenmeiMeisai_frm on the
// federation calendar (RenmeiData). Both open beside the roster screen
// without waiting.
//
// Typing another four-digit year and Enter shows that year, making it when
// the registration has none (months of its window due, the others not due).
// A code is typed over a month's code cell and committed with Enter, Up or
// Down (-1, 0 or 1 as every month cell reads it; anything else refused
// naming the row), or as the box is left otherwise (a click, 保存); 保存
// writes the twelve codes only when the stored row still holds the codes the
// grid was filled with.

#include "dues/register/rules/calendar_rules.h"

#include "shared/ui/form.h"
#include "shell/lookup_dialog.h"

#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class CalendarDetailForm : public Form {
    Q_OBJECT
public:
    // Shows the year's row of the member and branch (an empty grid when it
    // has none); does not make a row and does not show the window.
    void init(int32_t kaiinNo, int nendo, int16_t sibuCode);
    // Enter in the year box.
    void LoadYear();
    // 保存. True when the codes were stored.
    bool SaveMonths();

    int32_t kaiinNo() const { return kaiinNo_; }
    int nendo() const { return nendo_; }
    int16_t sibuCode() const { return sibuCode_; }
    dues::Calendar calendar() const { return calendar_; }

    ControlArray<QLineEdit> ebox;        // 0 year
    FlexGrid *List;
    QLineEdit *tBox;
    QLabel *message;
    ControlArray<QPushButton> Command;   // 0 保存

protected:
    CalendarDetailForm(dues::Calendar calendar, const QString &caption);
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    void FillMonthList();
    void placeEditBox(int row);
    // Writes the edit box into the current cell as Enter does, without its
    // move: throws the refusal of a text that is no code (MonthCodeCell).
    void writeCode();

    dues::Calendar calendar_;
    int32_t kaiinNo_ = 0;
    int nendo_ = 0;
    int16_t sibuCode_ = 0;
    std::optional<dues::MonthCells> shown_;   // the stored codes the grid was filled with
};

class KaiinKaihiMeisai_frm : public CalendarDetailForm, public DefaultInstance<KaiinKaihiMeisai_frm> {
    Q_OBJECT
private:
    friend class DefaultInstance<KaiinKaihiMeisai_frm>;
    KaiinKaihiMeisai_frm();
};

class KaiinRenmeiMeisai_frm : public CalendarDetailForm, public DefaultInstance<KaiinRenmeiMeisai_frm> {
    Q_OBJECT
private:
    friend class DefaultInstance<KaiinRenmeiMeisai_frm>;
    KaiinRenmeiMeisai_frm();
};

} // namespace kr
