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
// grid was filled with, and only into the registration the window stands on,
// while the roster screen still shows it, its member box names him and no
// other workstation has deleted it (nor is a year made for it then). The
// window names its member in its caption, and him and his branch above the
// grid.

#include "dues/register/rules/calendar_rules.h"

#include "shared/ui/form.h"
#include "shell/lookup_dialog.h"

#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class CalendarDetailForm : public Form {
    Q_OBJECT
public:
    // The member and branch of the registration a screen shows.
    struct Registration {
        int32_t kaiinNo = 0;
        int16_t sibuCode = 0;
        bool operator==(const Registration &) const = default;
    };
    // What the screen that opened the window stands on now: the registration
    // it shows (nothing where it shows none), and the text of its member box
    // where that names another member than the one shown (typed over and not
    // yet taken by Enter, or a text that is no number).
    struct ScreenStand {
        std::optional<Registration> shows;
        std::optional<QString> typedOver;
    };
    using ScreenShows = std::function<ScreenStand()>;

    // Shows the year's row of the member and branch (an empty grid when it
    // has none); does not make a row and does not show the window. Opened by
    // a screen (`screenShows`), 保存 stores only while that screen still
    // shows the window's registration and its member box names him.
    void init(int32_t kaiinNo, int nendo, int16_t sibuCode, ScreenShows screenShows = {});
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
    QLabel *sMember;                     // the member and branch shown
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
    // Why 保存 stores nothing where the opening screen no longer shows the
    // window's registration, or its member box holds another number, naming
    // both; empty where it shows him.
    QString notShownNotice() const;
    // Why 保存 and a year made store nothing where the window's registration
    // was deleted since it was shown, naming it.
    QString deletedElsewhereNotice() const;

    dues::Calendar calendar_;
    QString kind_;                            // 会員会費, 連盟会費
    int32_t kaiinNo_ = 0;
    int nendo_ = 0;
    int16_t sibuCode_ = 0;
    std::optional<dues::MonthCells> shown_;   // the stored codes the grid was filled with
    ScreenShows screenShows_;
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
