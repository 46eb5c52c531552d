#pragma once
// The fixture of the checks that walk every registered screen: a database
// with a row under code 1 in every code table (so that lookups, saves and
// deletes reach their writes), every screen registered as the program
// registers them, and a fatal error or an end of the program recorded rather
// than carried out.

#include "app/every_screen.h"
#include "requests/help_seikyu_frm.h"
#include "shared/ui/boundary.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "members/kaiin_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "support/staying_windows.h"
#include "support/table_rows.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr::test {

template <class Base = ::testing::Test>
class ScreenWalkTest : public Base {
protected:
    void SetUp() override
    {
        RegisterShellScreens();
        RegisterEveryScreen();
        savedFatal_ = ui::OnFatalError;
        ui::OnFatalError = [this](const std::exception &e) { fatal_ << ui::RunTimeMessage(e); };
        savedEnd_ = OnEndProgram;
        OnEndProgram = [](int) {};
        ResetProgramEnded();
        for (const char *table : {"Yakuin", "Bukai", "Sibu", "Sikaku", "EtcSikaku", "HaigyouRiyu", "Bunrui",
                                  "Katagaki", "Kubun", "Kaigi", "Bu", "Iin", "Chiku"})
            tdb.db().exec(QStringLiteral("INSERT INTO %1 (Code) VALUES (1)").arg(QString::fromLatin1(table)));
    }
    void TearDown() override
    {
        ui::OnFatalError = savedFatal_;
        OnEndProgram = savedEnd_;
        ResetProgramEnded();
        UnloadStayingWindows();
    }

    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    QStringList fatal_;   // what a fatal error would have said

private:
    std::function<void(const std::exception &)> savedFatal_;
    std::function<void(int)> savedEnd_;
};

// The names of every screen the menu can open, for the walks' parameters.
inline std::vector<std::string> WalkedScreenNames()
{
    RegisterShellScreens();
    RegisterEveryScreen();
    std::vector<std::string> names;
    for (const QString &name : RegisteredScreens())
        names.push_back(name.toStdString());
    return names;
}

// The screen opened as the menu opens it.
inline std::unique_ptr<Form> OpenScreenAsMenu(const QString &name)
{
    std::unique_ptr<QWidget> w(CreateScreen(name));
    auto *form = qobject_cast<Form *>(w.get());
    if (!form)
        return nullptr;
    w.release();
    std::unique_ptr<Form> f(form);
    ScaleForm(*f);
    showActive(*f);
    f->runInit();
    return f;
}

// The screen opened as the menu opens it, shown as its boxes need to reach
// their saves: the member card and the dues roster with member 1, the
// budgets with the year offered.
inline std::unique_ptr<Form> OpenWalkedScreen(const QString &name)
{
    std::unique_ptr<Form> f = OpenScreenAsMenu(name);
    if (!f || !f->isVisible())
        return f;
    if (name == QStringLiteral("Kaiin_frm")) {
        auto &card = static_cast<Kaiin_frm &>(*f);
        typeOver(card.boxWidget(1), QStringLiteral("1"));
        press(card.boxWidget(1), Qt::Key_Return);
    } else if (name == QStringLiteral("KaiinKaihi_frm")) {
        auto &roster = static_cast<KaiinKaihi_frm &>(*f);
        typeOver(roster.ebox(0), QStringLiteral("1"));
        press(roster.ebox(0), Qt::Key_Return);
    } else if (name == QStringLiteral("Yosan_frm")) {
        // The year offered, shown: the budget grids get their rows.
        if (auto *year = qobject_cast<QLineEdit *>(f->focusWidget()))
            press(year, Qt::Key_Return);
    }
    return f;
}

// Brings the page holding the box to the front, as a click on its tab does.
inline void BringPageForward(QWidget *box)
{
    for (QWidget *w = box; w && w->parentWidget(); w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget())) {
            if (const int index = tabs->indexOf(w); index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
}

// A grid's cell editor opened over the column of its first row of data, as
// a click on the cell opens it, the focus in it; a grid without one is given one.
inline void OpenEditorOverFirstRow(FlexGrid *grid, QLineEdit *editor, int col)
{
    BringPageForward(grid);
    if (grid->rows() <= grid->fixedRows())
        grid->setRows(grid->fixedRows() + 1);
    grid->setRow(grid->fixedRows());
    grid->setCol(col);
    grid->placeOverCell(editor);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

} // namespace kr::test
