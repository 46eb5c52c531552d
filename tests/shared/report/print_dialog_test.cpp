// The print dialog and printer selection, over a printer system of the test.

#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"
#include "shared/ui/interaction.h"
#include "support/ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Printers as a CUPS server would list them; the default lives here.
struct FakePrinters : PrinterSystem {
    struct State {
        QStringList names;
        QString def;
        QHash<QString, PrinterInfo> infos;
        QStringList refused;          // setDefaultPrinter fails for these
        QStringList setCalls;
        QStringList propertiesShown;
    };
    explicit FakePrinters(State *s) : s(s) {}
    State *s;
    QStringList printers() override { return s->names; }
    QString defaultPrinter() override { return s->def; }
    // Records the name before checking refusal, so a refused printer still shows up in setCalls.
    // On refusal, def is left as it was and error is written, so callers must pass a non-null
    // error.
    bool setDefaultPrinter(const QString &name, QString *error) override
    {
        s->setCalls.append(name);
        if (s->refused.contains(name)) {
            *error = QStringLiteral("refused");
            return false;
        }
        s->def = name;
        return true;
    }
    // For a name missing from infos, this returns a PrinterInfo with only the name filled in and
    // the other fields default-initialised.
    PrinterInfo info(const QString &name) override { PrinterInfo def;
        def.name = name;
        return s->infos.value(name, def); }
    void showProperties(QWidget *, const QString &name) override
    {
        s->propertiesShown.append(name);
        // operator[] creates an entry for an unlisted name, so info() then returns orientation 2
        // for it too.
        s->infos[name].orientation = 2;   // the user turned the paper
    }
};

// Each test runs against a fresh State that the fake reads live. Tests may change names, def or
// refused before building a Prt_frm, and the dialog sees those changes.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.names = {QStringLiteral("事務所プリンタ"), QStringLiteral("LBP-2F"), QStringLiteral("PDF")};
        state.def = QStringLiteral("LBP-2F");
        // The fields are name, port, paper size code and orientation code. The first test shows 9
        // reading as "A4、210 x 297 mm" and 1 as "縦". The second shows 256 reading as "ユーザ定義" and 2
        // as "横".
        state.infos[QStringLiteral("事務所プリンタ")] = {QStringLiteral("事務所プリンタ"), QStringLiteral("usb://Canon/LBP"), 13, 1};
        state.infos[QStringLiteral("LBP-2F")] = {QStringLiteral("LBP-2F"), QStringLiteral("ipp://192.168.1.20/ipp"), 9, 1};
        state.infos[QStringLiteral("PDF")] = {QStringLiteral("PDF"), QStringLiteral("cups-pdf:/"), 256, 2};
        SetPrinterSystem(std::make_unique<FakePrinters>(&state));
        // ExcelSave is a global that outlives the dialog. It is saved and zeroed so each test
        // starts unticked, and TearDown puts it back.
        oldExcelSave = ExcelSave;
        ExcelSave = 0;
    }
    void TearDown() override
    {
        // The fake holds a pointer into state, so it must be dropped before the fixture and its
        // state are destroyed.
        SetPrinterSystem(nullptr);
        ExcelSave = oldExcelSave;
    }
    void choose(Prt_frm &f, const QString &name)
    {
        // A programmatic setCurrentIndex does not emit activated, so the signal is sent by hand to
        // act like a user's pick. findText gives -1 for an unknown name, which clears the
        // selection.
        f.cbox->setCurrentIndex(f.cbox->findText(name));
        Q_EMIT f.cbox->activated(f.cbox->currentIndex());
    }
    FakePrinters::State state;
    int16_t oldExcelSave = 0;
};

} // namespace

TEST_F(PrintDialogTest, OpensWithEveryPrinterAndTheDefaultShown)
{
    Prt_frm f;
    EXPECT_EQ(f.windowTitle().trimmed(), QStringLiteral("印刷"));
    QStringList items;
    for (int i = 0; i < f.cbox->count(); ++i)
        items.append(f.cbox->itemText(i));
    EXPECT_EQ(items, state.names);
    // The combo and labels follow defaultPrinter() rather than the first item in the list.
    EXPECT_EQ(f.cbox->currentText(), QStringLiteral("LBP-2F"));
    EXPECT_EQ(f.sPrtName->text(), QStringLiteral("LBP-2F"));
    EXPECT_EQ(f.sPort->text(), QStringLiteral("ipp://192.168.1.20/ipp"));
    EXPECT_EQ(f.sPaperSize->text(), QStringLiteral("A4、210 x 297 mm"));
    EXPECT_EQ(f.sOrientation->text(), QStringLiteral("縦"));
    EXPECT_FALSE(f.chkExcel->isChecked());
    EXPECT_FALSE(f.PrintOK);
    EXPECT_TRUE(state.setCalls.isEmpty()) << "opening changes no default";
    // The captions are narrow char literals, so each one is decoded with fromUtf8 before
    // comparing.
    for (auto [label, caption] : {std::pair{f.Label1, "ﾌﾟﾘﾝﾀ名"}, {f.Label2, "種  類"}, {f.Label3, "場  所"},
                                  {f.Label4, "サイズ"}, {f.Label5, "向  き"}})
        EXPECT_EQ(label->text(), QString::fromUtf8(caption));
    EXPECT_EQ(f.cmsOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(f.cmdPropaty->text(), QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ"));
}

TEST_F(PrintDialogTest, ChoosingAPrinterMakesItTheDefaultEvenOnCancel)
{
    {
        Prt_frm f;
        choose(f, QStringLiteral("PDF"));
        EXPECT_EQ(state.setCalls, QStringList{QStringLiteral("PDF")});
        EXPECT_EQ(f.sPrtName->text(), QStringLiteral("PDF"));
        EXPECT_EQ(f.sPaperSize->text(), QStringLiteral("ユーザ定義"));
        EXPECT_EQ(f.sOrientation->text(), QStringLiteral("横"));
        f.cmdCancel->click();
        EXPECT_FALSE(f.PrintOK);
    }
    Prt_frm next;
    EXPECT_EQ(next.cbox->currentText(), QStringLiteral("PDF"));
}

TEST_F(PrintDialogTest, EscIsCancel)
{
    Prt_frm f;
    kr::test::showActive(f);
    kr::test::pressKey(Qt::Key_Escape, Qt::NoModifier, f.cbox);
    EXPECT_FALSE(f.PrintOK);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(PrintDialogTest, ARefusedPrinterIsToldAndTheDisplayKeepsTheDefault)
{
    state.refused = {QStringLiteral("事務所プリンタ")};
    kr::test::ScriptedInteraction script;
    // This queues the OK answer for the one message box the refusal is expected to raise.
    script.thenMsgBox(ui::MsgOk);
    Prt_frm f;
    choose(f, QStringLiteral("事務所プリンタ"));
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).text, QStringLiteral("通常のプリンターに設定できませんでした。"));
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).buttons, ui::MsgButtons::Ok);
    // The combo keeps the user's pick, but the labels still describe LBP-2F. That is the default,
    // which the refused set left unchanged.
    EXPECT_EQ(f.cbox->currentText(), QStringLiteral("事務所プリンタ"));
    EXPECT_EQ(f.sPrtName->text(), QStringLiteral("LBP-2F"));
}

TEST_F(PrintDialogTest, PropertiesOfTheListedPrinterShowAtOnce)
{
    Prt_frm f;
    // Properties opens for the combo's current printer. The fake then flips orientation to 2, and
    // the label reads "横" straight away. This requires the dialog to re-read info() after
    // showProperties returns.
    f.cmdPropaty->click();
    EXPECT_EQ(state.propertiesShown, QStringList{QStringLiteral("LBP-2F")});
    EXPECT_EQ(f.sOrientation->text(), QStringLiteral("横"));
}

TEST_F(PrintDialogTest, OkSetsExcelSaveAndCancelLeavesIt)
{
    {
        Prt_frm f;
        f.chkExcel->setChecked(true);
        f.cmdCancel->click();
        // Cancel leaves ExcelSave untouched even though the box was ticked.
        EXPECT_EQ(ExcelSave, 0);
    }
    {
        Prt_frm f;
        f.chkExcel->setChecked(true);
        f.cmsOK->click();
        EXPECT_TRUE(f.PrintOK);
        EXPECT_TRUE(f.isHidden());
        EXPECT_EQ(ExcelSave, 1);
    }
    {
        // The checkbox is initialised from ExcelSave, which the previous OK set to 1.
        Prt_frm f;   // the next dialog of the run starts ticked
        EXPECT_TRUE(f.chkExcel->isChecked());
        f.chkExcel->setChecked(false);
        f.cmsOK->click();
        EXPECT_EQ(ExcelSave, 0);
    }
}

TEST_F(PrintDialogTest, ModalRunEndsWithOkCancelOrTheCloseBox)
{
    struct Case { const char *what; std::function<void(Prt_frm &)> act; bool ok; };
    const QList<Case> cases = {
        {"OK", [](Prt_frm &f) { f.cmsOK->click(); }, true},
        {"Cancel", [](Prt_frm &f) { f.cmdCancel->click(); }, false},
        {"close box", [](Prt_frm &f) { f.close(); }, false},
        {"Enter on the focused OK", [](Prt_frm &f) {
             f.cmsOK->setFocus();
             QTest::keyClick(f.cmsOK, Qt::Key_Return);
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kr::test::ScriptedInteraction script;
        // The scripted step runs once the dialog is shown modally. The widget it receives is the
        // dialog itself, hence the cast.
        script.then([&](QWidget &w) { c.act(static_cast<Prt_frm &>(w)); });
        Prt_frm f;
        ui::ExecModal(f);
        EXPECT_EQ(f.PrintOK, c.ok);
        // Each run must show exactly one window, the print dialog.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("Prt_frm"));
    }
}

// With an empty list and no default, the name label carries the notice, Properties is disabled,
// and OK still sets PrintOK.
TEST_F(PrintDialogTest, WithoutPrintersTheDialogSaysSoAndStillLetsTheReportGo)
{
    state.names.clear();
    state.def.clear();
    Prt_frm f;
    EXPECT_EQ(f.cbox->count(), 0);
    EXPECT_EQ(f.sPrtName->text(), QStringLiteral("プリンタがインストールされていません。"));
    EXPECT_FALSE(f.cmdPropaty->isEnabled());
    f.cmsOK->click();
    EXPECT_TRUE(f.PrintOK);
}

TEST(PaperSizeNames, ByCode)
{
    // As the table shows, codes from 1 to 118 have names. 0, 119 to 255 and negative codes give an
    // empty string, and 256 and above give "ユーザ定義".
    const std::pair<int, const char *> cases[] = {
        {9, "A4、210 x 297 mm"}, {1, "レター、8 1/2 x 11 in"}, {43, "はがき 100 x 148"},
        {69, "往復はがき　200 x 148 mm"}, {94, "97 X 151 mm"}, {95, "97 x 151 mm"}, {118, "458 x 324 mm"},
        {0, ""}, {119, ""}, {255, ""}, {256, "ユーザ定義"}, {300, "ユーザ定義"}, {-1, ""},
    };
    for (const auto &[code, name] : cases)
        EXPECT_EQ(PaperSizeName(code), QString::fromUtf8(name)) << code;
}

#ifndef Q_OS_WIN
// The CUPS printer system through its commands, here stand-ins on the search
// path that answer as lpstat and lpoptions do and keep the default in a file.
TEST(CupsPrinters, ListsReadsAndChangesTheDefaultThroughTheCommands)
{
    QTemporaryDir bin;
    auto script = [&](const char *name, const QByteArray &body) {
        QFile f(QDir(bin.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\n" + body);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    // -d reports "no system default destination" until lpoptions has written a non-empty default
    // file, which is why the first defaultPrinter() call is empty.
    script("lpstat", "case \"$1\" in\n"
                     " -e) printf '事務所プリンタ\\nLBP-2F\\n' ;;\n"
                     " -d) if [ -s \"$d/default\" ]; then echo \"system default destination: $(cat \"$d/default\")\";"
                     " else echo 'no system default destination'; fi ;;\n"
                     " -v) echo \"device for $2: ipp://192.168.1.20/ipp/print\" ;;\n"
                     "esac\n");
    // Only the two listed names are accepted as a default. Any other name writes the error to
    // stderr and exits 1, and the test expects that text to reach error.
    script("lpoptions", "case \"$1\" in\n"
                        " -d) case \"$2\" in LBP-2F|事務所プリンタ) printf '%s' \"$2\" > \"$d/default\" ;;"
                        " *) echo 'lpoptions: Unknown printer or class.' >&2; exit 1 ;; esac ;;\n"
                        " -p) if [ \"$2\" = LBP-2F ]; then echo \"copies=1 media=iso_a4_210x297mm"
                        " orientation-requested=4 printer-info='2F printer'\";"
                        " else echo \"media=A5 printer-make-and-model='Canon LBP'\"; fi ;;\n"
                        "esac\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    // Clearing the printer system makes CurrentPrinterSystem() fall back to the command-based CUPS
    // system.
    SetPrinterSystem(nullptr);
    PrinterSystem &cups = CurrentPrinterSystem();

    EXPECT_EQ(cups.printers(), (QStringList{QStringLiteral("事務所プリンタ"), QStringLiteral("LBP-2F")}));
    EXPECT_EQ(cups.defaultPrinter(), QString());
    QString error;
    EXPECT_TRUE(cups.setDefaultPrinter(QStringLiteral("LBP-2F"), &error));
    EXPECT_EQ(cups.defaultPrinter(), QStringLiteral("LBP-2F"));
    // The refused change must leave the earlier default file as it was.
    EXPECT_FALSE(cups.setDefaultPrinter(QStringLiteral("外した機械"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Unknown printer")));
    EXPECT_EQ(cups.defaultPrinter(), QStringLiteral("LBP-2F"));

    const PrinterInfo lbp = cups.info(QStringLiteral("LBP-2F"));
    EXPECT_EQ(lbp.port, QStringLiteral("ipp://192.168.1.20/ipp/print"));
    EXPECT_EQ(lbp.paperSize, 9);
    EXPECT_EQ(lbp.orientation, 2);
    const PrinterInfo office = cups.info(QStringLiteral("事務所プリンタ"));
    EXPECT_EQ(office.paperSize, 11);
    EXPECT_EQ(office.orientation, 1);

    qputenv("PATH", oldPath);
}
#endif
