// Envelopes and address labels: the address block, the label positions and
// their paging, read back from the copies saved page by page, and the PDF of
// a label sheet.

#include "report_fixture.h"

#include "shared/report/address_labels.h"
#include "shared/report/pdfprint.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "support/ui_helpers.h"
#include "templates/install.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace kr;
using namespace kr::report;
using kr::test::ScriptedInteraction;

namespace {

class AddressLabels : public kr::test::ReportFolder {
protected:
    void SetUp() override
    {
        InstallReportTemplates(dir());
        ExcelSave = 1;   // every page leaves a copy to read back
        SetPrintToFile(QDir(dir()).filePath(QStringLiteral("printed.pdf")));
    }
    // Per saved page, the texts of the cells asked for.
    QList<QStringList> pages(const QStringList &cells) const
    {
        QList<QStringList> out;
        for (const QString &f : copies()) {
            auto wb = xlsx::Workbook::open(QDir(excelDir()).filePath(f));
            QStringList texts;
            for (const QString &c : cells)
                texts.append(wb->cell(c).text);
            out.append(texts);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

QList<Addressee> people(int n)
{
    QList<Addressee> list;
    for (int i = 1; i <= n; ++i)
        list.append({QStringLiteral("460-%1").arg(i, 4, 10, QChar('0')), QStringLiteral("愛知県名古屋市%1区").arg(i),
                     QStringLiteral("%1-2-3").arg(i), QString(), QStringLiteral("会員%1 ").arg(i)});
    return list;
}

} // namespace

TEST(AddressBlock, SixLinesAndLabelPositions)
{
    EXPECT_EQ(AddressBlockLines({"460-0001", "愛知県", "中区", "", " 山田 "}),
              (QStringList{"〒 460-0001", "愛知県", "中区", "", "", "山田  様"}));
    EXPECT_EQ(test::ItemAt(AddressBlockLines({"460-0001", "愛知県", "", "", "山田", "理事長"}), 4), "理事長");
    EXPECT_EQ(LabelCell(1, 0), "B3");
    EXPECT_EQ(LabelCell(2, 5), "F8");
    EXPECT_EQ(LabelCell(3, 0), "J3");
    EXPECT_EQ(LabelCell(4, 0), "B12");
    EXPECT_EQ(LabelCell(21, 5), "J62");
    const QList<std::pair<QString, int>> starts = {{"", 1}, {"0", 1}, {"-3", 1}, {"22", 1}, {"abc", 1},
                                                   {"5", 5}, {"21", 21}, {"20", 20}};
    for (const auto &[typed, start] : starts)
        EXPECT_EQ(LabelStartPosition(typed), start) << typed.toStdString();
}

// Addressees left out of a mailing: each reason with its own count and its
// own text, one line each, and nothing said when none was left out.
TEST(LeftOut, EachReasonIsSaidWithItsCount)
{
    using Register = LeftOutAddressees::Register;
    auto missing = [](AddressLack lack) {
        MailAddress a;
        a.lack = lack;
        return a;
    };
    const QString roster = QStringLiteral("件の宛先は会費名簿にその支部の登録がないため、印刷しませんでした。");
    const struct {
        Register from;
        int notRegistered, noRosterBranch, found;
        QString notice;
    } cases[] = {
        {Register::Members, 0, 0, 3, QString()},
        {Register::Members, 0, 4, 1, QStringLiteral("4") + roster},
        {Register::Members, 2, 0, 0, QStringLiteral("2件の宛先は会員の登録がないため、印刷しませんでした。")},
        {Register::Members, 1, 3, 2,
         QStringLiteral("1件の宛先は会員の登録がないため、印刷しませんでした。\n3") + roster},
        {Register::NonMembers, 1, 0, 1, QStringLiteral("1件の宛先は会員外の登録がないため、印刷しませんでした。")},
    };
    for (const auto &c : cases) {
        LeftOutAddressees leftOut(c.from);
        int kept = 0;
        for (const auto &[lack, n] : {std::pair{AddressLack::NotRegistered, c.notRegistered},
                                      {AddressLack::NoRosterBranch, c.noRosterBranch}, {AddressLack::None, c.found}})
            for (int i = 0; i < n; ++i)
                kept += leftOut.leftOut(missing(lack)) ? 0 : 1;
        EXPECT_EQ(kept, c.found) << c.notice.toStdString();
        EXPECT_EQ(leftOut.notice(), c.notice);
        ScriptedInteraction script;
        if (!c.notice.isEmpty())
            script.then(kr::test::answer::ok());
        leftOut.say();
        EXPECT_EQ(script.texts(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
        EXPECT_EQ(script.pending(), 0);
    }
}

TEST_F(AddressLabels, LabelsFillSheetsFromTheStartPosition)
{
    ScriptedInteraction script;
    // Position 20: two labels on the first sheet, the third on a second one.
    EXPECT_EQ(PrintAddressLabels(people(3), 20), 2);
    EXPECT_EQ(pages({"B3", "F57", "J57", "J62"}),
              (QList<QStringList>{{"", "〒 460-0001", "〒 460-0002", "会員2  様"}, {"〒 460-0003", "", "", ""}}))
        << "positions 20, 21, then 1 of a cleared sheet (all but the first label area is empty)";
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(AddressLabels, ExactlyOneSheetAndNothingPrintable)
{
    ScriptedInteraction script;
    script.then(kr::test::answer::ok()).then(kr::test::answer::ok());
    EXPECT_EQ(PrintAddressLabels(people(21), 1), 1);
    EXPECT_EQ(pages({"B3", "J57"}), (QList<QStringList>{{"〒 460-0001", "〒 460-0021"}}));
    // Nothing to print: a notice, no blank sheet.
    EXPECT_EQ(PrintAddressLabels({}, 5), 0);
    EXPECT_EQ(PrintEnvelopes(kLargeEnvelope, {}), 0);
    EXPECT_EQ(script.texts(), (QStringList{kNothingToPrint, kNothingToPrint}));
    EXPECT_EQ(copies().size(), 1);
}

TEST_F(AddressLabels, EnvelopesOnePerAddressee)
{
    ScriptedInteraction script;
    EXPECT_EQ(PrintEnvelopes(kSmallEnvelope, people(2)), 2);
    EXPECT_EQ(pages({"B8", "B9", "B10", "B11", "B12", "B13"}),
              (QList<QStringList>{{"〒 460-0001", "愛知県名古屋市1区", "1-2-3", "", "", "会員1  様"},
                                  {"〒 460-0002", "愛知県名古屋市2区", "2-2-3", "", "", "会員2  様"}}));
}

// The label sheets as LibreOffice renders them: every label's name and address.
TEST_F(AddressLabels, LabelSheetsToPdf)
{
    if (!kr::test::OfficeInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    ScriptedInteraction script;
    EXPECT_EQ(PrintAddressLabels(people(25), 1), 2);
    // pdftotext lays words out with blanks of its own.
    const QString text = kr::test::CopiesPdfText(excelDir()).remove(QChar(' '));
    EXPECT_EQ(text.split(QChar('\f'), Qt::SkipEmptyParts).size(), 2) << text.toStdString();
    for (const QString &want : {QStringLiteral("会員1様"), QStringLiteral("会員25様"), QStringLiteral("愛知県名古屋市25区"),
                                QStringLiteral("〒460-0021"), QStringLiteral("21-2-3")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
}

// An error in the middle of a report drops it: nothing waiting is printed and
// the next report starts clean.
TEST_F(AddressLabels, AnErrorMidReportPrintsNothing)
{
    ExcelSave = 0;
    ScriptedInteraction script;
    const QString printed = QDir(dir()).filePath(QStringLiteral("printed.pdf"));
    EXPECT_THROW(RunReport(kLabelTemplate,
                           [] {
                               SetCell(LabelCell(1, 0), QStringLiteral("〒 460-0001"));
                               OutputExcelReport();
                               throw std::runtime_error("mid-report");
                               return 1;
                           }),
                 std::runtime_error);
    EXPECT_EQ(report::CurrentWorkbook(), nullptr);
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_TRUE(script.shown().isEmpty());
}
