/*
 * Generates a synthetic association database for benchmarks. GenerateAssociation checks the
 * options and prepares a fresh work folder. A Generator then draws the whole model in memory and
 * writes it to the opened database, and the function reports row counts, an integrity check and
 * each branch's Log. The Generator's build step must run before write: makePlaces fills the places
 * and branch logs that makeMembers draws from, and makeAssistants and makeTerms read the finished
 * members. Randomness starts from the option seed, and each member keeps its own seed, so
 * per-member streams do not depend on how many draws earlier members took. Rows go in through
 * TableWriter, in transactions batched by member.
 */
#include "association.h"

#include "lists.h"

#include "shared/db/database.h"
#include "shared/db/workfolder.h"
#include "shared/text/kana.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

namespace kr::bench {

// Lists the tables this generator fills, in the order GenerateAssociation counts them for the
// report. A table that gets written is only reported if it is listed here.
QStringList GeneratedTables()
{
    return {QStringLiteral("com"), QStringLiteral("UserOP"), QStringLiteral("Zip"), QStringLiteral("Sibu"),
            QStringLiteral("Chiku"), QStringLiteral("Yakuin"), QStringLiteral("Bukai"), QStringLiteral("Sikaku"),
            QStringLiteral("EtcSikaku"), QStringLiteral("HaigyouRiyu"), QStringLiteral("Bunrui"),
            QStringLiteral("Katagaki"), QStringLiteral("Kubun"), QStringLiteral("Kaigi"), QStringLiteral("Bu"),
            QStringLiteral("Iin"), QStringLiteral("Kaiin"), QStringLiteral("Bikou"), QStringLiteral("EtcSikakuData"),
            QStringLiteral("BukaiData"), QStringLiteral("YakuinData"), QStringLiteral("KaiinHenkouData"),
            QStringLiteral("KaiinHaigyouData"), QStringLiteral("KaiinSaihakouData"), QStringLiteral("KaiinKosinData"),
            QStringLiteral("Hojo"), QStringLiteral("HojoSechiData"), QStringLiteral("HojoHaisiData"),
            QStringLiteral("HojoKosinData"), QStringLiteral("Kaihi"), QStringLiteral("KaiinKaihi"),
            QStringLiteral("KaiinRenmeiData"), QStringLiteral("NyukinData"), QStringLiteral("RenmeiData"),
            QStringLiteral("Nyukin"), QStringLiteral("Renmei")};
}

namespace {

// ---------------------------------------------------------------- random numbers

// The library's distributions differ between implementations; these do not,
// so a seed gives the same association everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : g_(seed) {}
    uint64_t next() { return g_(); }
    // Uniform in [lo, hi].
    int range(int lo, int hi)
    {
        // An empty or single-value range returns lo before drawing, so it leaves the stream where
        // it was.
        if (hi <= lo)
            return lo;
        // Multiplies a 64-bit draw by the span and keeps the high 64 bits of the 128-bit product.
        // For example, range(1, 3) has span 3, and a draw of 2^63 gives 1 + 1 = 2.
        const uint64_t span = uint64_t(hi - lo) + 1;
        return lo + int((unsigned __int128)next() * span >> 64);
    }
    // The top 53 bits form a double in [0, 1), so a p of 0 is never true and a p of 1 always is.
    bool chance(double p) { return double(next() >> 11) * 0x1.0p-53 < p; }
    template <class T> const T &pick(std::span<const T> items) { return items[size_t(range(0, int(items.size()) - 1))]; }
    // Index by integer weights.
    int weighted(const std::vector<int> &weights)
    {
        // Draws r below the total and subtracts each weight until r falls inside one. With {0, 70,
        // 12, 18}, index 0 never comes up, 1 covers r 0 to 69, 2 covers 70 to 81, and 3 covers 82
        // to 99.
        int total = 0;
        for (int w : weights)
            total += w;
        int r = range(0, total - 1);
        for (int i = 0; i < int(weights.size()); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        // Reached when every weight is zero: the draw is then 0, no weight exceeds it, and the
        // last index is returned.
        return int(weights.size()) - 1;
    }
    // Both ends are included. When b is not after a, it returns a without drawing.
    QDate dateBetween(const QDate &a, const QDate &b)
    {
        if (b <= a)
            return a;
        return a.addDays(range(0, int(a.daysTo(b))));
    }

private:
    std::mt19937_64 g_;
};

// Scrambles a 64-bit value so that close inputs, such as one seed xor different small constants,
// give unrelated results. It derives the generator's seed, separate per-member streams and
// per-year payment offsets.
uint64_t mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Turns the UTF-8 literals of the lists into QString.
QString U(const char *s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------- the model

struct Town {
    QString postal;     // NNN-NNNN as the card stores it
    QString name;
};

// One municipality of a branch. Its towns and their postal codes are drawn once, and weight sets
// how often randomPlace picks it.
struct Place {
    QString name;       // 市区郡
    QString areaCode;
    int branch = 0;     // Sibu code
    int weight = 0;
    std::vector<Town> towns;
};

struct Address {
    QString postal, line1, line2, line3, tel, fax;
};

// The order must match the weights drawn in makeMembers, because the drawn index is cast straight
// to this enum.
enum class PayStyle { Monthly, Yearly, HalfYearly, Late };

// One stretch of membership in a branch. A member who moves has two: the first closes at the move,
// and the second carries oldBranch and moved.
struct Registration {
    int branch = 0;
    QDate from;                 // NyukaiBi
    QDate until;                // TaikaiBi, invalid = none
    int oldBranch = 0;
    QDate moved;                // Hizuke of a branch change
};

// code is only set in makeAssistants after all assistants are sorted by installation date.
struct Assistant {
    int member = 0;             // index into members
    QString kana, name;
    QDate birth, installed, issued, abolished;
    Address home;
    int code = 0;
};

struct Member {
    int no = 0;
    QString kanriNo, kana, name;
    int sex = 1;
    QDate birth, admitted, registered, issued;
    int branch = 0;             // Kaiin.SibuCode: the branch now
    bool corporate = false, partner = false, employee = false, sendHome = false, noPrint = false, transfer = false;
    int sikaku = 1;
    QString officeName, url, email, remark;
    Address home, office;
    std::vector<int> etcSikaku, bukai;
    bool exempt = false, federation = false;
    PayStyle style = PayStyle::Monthly;
    int lateFrom = 0;           // NenGetu from which a late payer owes
    std::vector<Registration> roster;
    QDate closed;               // 廃業
    QString closedReason;
    QDate changed;              // an office change
    QString changedReason;
    QDate reissued;
    // Seed of the member's own Rng. makeAssistants and writeDues derive further streams from it
    // through mix.
    uint64_t seed = 0;
};

// post is a Yakuin code. title is only filled for branch posts.
struct Term {
    int member = 0;
    int post = 0;
    QDate from, to;
    QString title;
};

// Fiscal years start in April: 2024-03-31 belongs to 2023, and 2024-04-01 to 2024.
int fiscalYearOf(const QDate &d) { return d.month() >= 4 ? d.year() : d.year() - 1; }
// For example, 2024-05-10 gives 202405.
int ymOf(const QDate &d) { return d.year() * 100 + d.month(); }
// Calendar year-month of a fiscal month.
int cellYm(int nendo, int month) { return (month >= 4 ? nendo : nendo + 1) * 100 + month; }
// For example, fiscal 2023, month 2, day 27 gives 2024-02-27. Callers pass days 1 or 27, which
// exist in every month.
QDate cellDate(int nendo, int month, int day) { return QDate(month >= 4 ? nendo : nendo + 1, month, day); }
// Month order within a fiscal year. Index k is also the position of the month column in the dues
// calendars.
constexpr int kFiscalMonths[12] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};

QString digits(Rng &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.range(i == 0 ? 2 : 0, 9));   // a local number starts with 2 to 9
    return s;
}

QString phone(Rng &r, const QString &area)
{
    // A three-digit area such as 054 leaves seven local digits: a group of three, then a group of
    // four. Each group starts with 2 to 9 because of digits.
    const int local = 10 - area.size();   // a number has ten digits in all
    return area + QLatin1Char('-') + digits(r, local - 4) + QLatin1Char('-') + digits(r, 4);
}

QString houseNumber(Rng &r)
{
    // Chooses one of three house-number styles with equal chance.
    switch (r.range(0, 2)) {
    case 0:
        return QStringLiteral("%1丁目%2番%3号").arg(r.range(1, 5)).arg(r.range(1, 30)).arg(r.range(1, 25));
    case 1:
        return QStringLiteral("%1番地の%2").arg(r.range(1, 2400)).arg(r.range(1, 9));
    default:
        return QStringLiteral("%1-%2-%3").arg(r.range(1, 6)).arg(r.range(1, 40)).arg(r.range(1, 20));
    }
}

// ---------------------------------------------------------------- writing

// One table written through a record set opened on no rows; the rows it
// keeps after each update are dropped now and then.
class TableWriter {
public:
    // WHERE 0 selects no rows, so the record set serves only for adding rows.
    TableWriter(Database &db, const QString &table)
        : rs_(db, QStringLiteral("SELECT * FROM %1 WHERE 0").arg(table))
    {
    }
    void add(std::initializer_list<std::pair<const char *, Value>> fields)
    {
        rs_.addNew();
        for (const auto &[name, value] : fields)
            rs_.setField(QString::fromLatin1(name), value);
        rs_.update();
        // After 512 updates the record set is closed to drop the rows it holds, and the next add
        // carries on with addNew on the same record set.
        if (++pending_ >= 512) {
            rs_.close();
            pending_ = 0;
        }
    }
    // Lets writeDues set fields whose names are built at run time. Rows added this way skip the
    // counter above, so that caller closes the record set itself.
    Recordset &rs() { return rs_; }

private:
    Recordset rs_;
    int pending_ = 0;
};

// Blank text is stored as a single space, and other text is trimmed, so no text field is written
// empty.
Value text(const QString &s) { return s.trimmed().isEmpty() ? Value(QStringLiteral(" ")) : Value(s.trimmed()); }
// An invalid date is written as a null value.
Value date(const QDate &d) { return d.isValid() ? Value(d) : Value(); }
// Narrows to 16 bits. Callers pass codes, flags and fiscal years that fit.
Value shortInt(int v) { return Value::integer(int16_t(v)); }

class Generator {
public:
    // o_ is kept as a reference, so the options must outlive the generator.
    Generator(const AssociationOptions &o, const std::function<void(const QString &)> &progress)
        : o_(o), progress_(progress), rng_(mix(o.seed))
    {
        // For example, today 2025-02-10 with five years gives lastNendo 2024, firstNendo 2020 and
        // firstStart 2020-04-01.
        lastNendo_ = fiscalYearOf(o.today);
        firstNendo_ = lastNendo_ - o.years + 1;
        firstStart_ = QDate(firstNendo_, 4, 1);
    }

    // The order matters. Places come first because members take their branches and addresses from
    // them, and assistants and terms read the finished members.
    void build()
    {
        makePlaces();
        makeMembers();
        makeAssistants();
        makeTerms();
    }

    void write(Database &db);

private:
    const AssociationOptions &o_;
    std::function<void(const QString &)> progress_;
    Rng rng_;
    int firstNendo_ = 0, lastNendo_ = 0;
    QDate firstStart_;
    std::vector<Place> places_;
    // One Log per branch, in branch order. writeCodes writes it into Sibu.
    std::vector<QString> branchLogs_;
    std::vector<Member> members_;
    std::vector<Assistant> assistants_;
    std::vector<Term> terms_;

    void say(const QString &s) const
    {
        if (progress_)
            progress_(s);
    }
    // For example, six years from 2019 put the change at 2019 + 3: fiscal 2019 to 2021 cost 6000,
    // and 2022 onward 6500.
    Currency kaihiOf(int nendo) const
    {
        // The rate went up once, half-way through the years.
        return Currency::fromInt(nendo < firstNendo_ + o_.years / 2 ? 6000 : 6500);
    }
    Currency renmeiOf(int) const { return Currency::fromInt(1000); }

    // Branch 0 means any branch. Otherwise places of other branches get weight zero. The pick
    // takes at most one draw from r.
    const Place &randomPlace(Rng &r, int branch = 0) const
    {
        std::vector<int> w;
        for (const Place &p : places_)
            w.push_back(branch == 0 || p.branch == branch ? p.weight : 0);
        return places_[size_t(r.weighted(w))];
    }
    // Fills postal code, line1, line2 and tel only. Callers add line3 and fax where they want
    // them.
    Address randomAddress(Rng &r, const Place &p) const
    {
        const Town &t = p.towns[size_t(r.range(0, int(p.towns.size()) - 1))];
        Address a;
        a.postal = t.postal;
        a.line1 = U(lists::kPrefecture) + p.name + t.name;   // what the postal lookup fills in
        a.line2 = houseNumber(r);
        a.tel = phone(r, p.areaCode);
        return a;
    }

    void makePlaces();
    void makeMembers();
    void makeAssistants();
    void makeTerms();
    void writeCodes(Database &db);
    void writeMembers(Database &db);
    void writeDues(Database &db);
    std::optional<QDate> paidOn(const Member &m, Rng &r, const Registration &reg, int nendo, int month) const;
};

void Generator::makePlaces()
{
    // Postal codes already handed out across all places, so every town gets a distinct code.
    std::set<QString> used;
    int branch = 0;
    for (const lists::Branch &b : lists::kBranches) {
        ++branch;
        // Eight digits, the first not 0: the exchange reads Log as a whole
        // number. Eight draws as before, so the rest of the data stays the same.
        QString log;
        for (int i = 0; i < 8; ++i) {
            const int draw = rng_.range(0, 30);
            // Taking draw % 9 + 1 keeps the first digit in 1 to 9. For example, a draw of 17 gives
            // 9 as the first digit and 7 in any later position.
            log += QChar(QLatin1Char('0' + (i == 0 ? 1 + draw % 9 : draw % 10)));
        }
        // A configured branch password replaces every drawn Log. The eight draws still happen, so
        // the stream and all later data are the same either way.
        branchLogs_.push_back(o_.branchPassword.isEmpty() ? log : o_.branchPassword);
        for (const lists::Municipality &m : b.places) {
            Place p;
            p.name = U(m.name);
            p.areaCode = U(m.areaCode);
            p.branch = branch;
            p.weight = m.weight;
            // A Fisher-Yates shuffle of town-name indexes gives the first m.towns entries distinct
            // names. m.towns must not exceed kTowns.size().
            std::vector<int> order(lists::kTowns.size());
            for (int i = 0; i < int(order.size()); ++i)
                order[size_t(i)] = i;
            for (int i = int(order.size()) - 1; i > 0; --i)
                std::swap(order[size_t(i)], order[size_t(rng_.range(0, i))]);
            for (int i = 0; i < m.towns; ++i) {
                QString code;
                // Redraws until the code is new. For example, draws 12 and 5 give 1205, padded to
                // four digits after the place's prefix and a hyphen.
                do
                    code = U(m.postal) + QLatin1Char('-') + QStringLiteral("%1").arg(rng_.range(1, 99) * 100 + rng_.range(0, 99), 4, 10, QLatin1Char('0'));
                while (!used.insert(code).second);
                p.towns.push_back({code, U(lists::kTowns[size_t(order[size_t(i)])])});
            }
            places_.push_back(std::move(p));
        }
    }
}

void Generator::makeMembers()
{
    const QDate today = o_.today;
    const QDate earliest(1966, 4, 1);
    // Admission dates first: member numbers follow the order of admission.
    std::vector<QDate> admitted;
    admitted.reserve(size_t(o_.members));
    for (int i = 0; i < o_.members; ++i) {
        // Admissions end two weeks before today. Half of them are then moved to the first of their
        // month.
        QDate d = rng_.dateBetween(earliest, today.addDays(-14));
        if (rng_.chance(0.5))
            d = QDate(d.year(), d.month(), 1);
        admitted.push_back(d);
    }
    // Sorting before members are built ties rising member numbers to rising admission dates.
    std::sort(admitted.begin(), admitted.end());

    int no = 1000, kanri = 4000;
    members_.resize(size_t(o_.members));
    for (int i = 0; i < o_.members; ++i) {
        Member &m = members_[size_t(i)];
        // Each member takes exactly one draw from rng_, and all of its own draws use r. Changing
        // how a member is drawn therefore leaves later members' seeds alone.
        m.seed = rng_.next();
        Rng r(m.seed);
        // Numbers rise with gaps. no goes up by 1 to 3 from 1000, so the first member is 1001 to
        // 1003. kanri goes up by 1 to 4 and is padded to six digits, for example 004002.
        no += r.range(1, 3);
        kanri += r.range(1, 4);
        m.no = no;
        m.kanriNo = QStringLiteral("%1").arg(kanri, 6, 10, QLatin1Char('0'));
        m.admitted = admitted[size_t(i)];
        // Registration falls up to 45 days before admission, and the card is issued 7 to 30 days
        // after registration.
        m.registered = m.admitted.addDays(-r.range(0, 45));
        m.issued = m.registered.addDays(r.range(7, 30));
        // Age at admission is capped at 58, and also so that the member is about 92 at most today.
        // For example, admitted in 1966 with today in 2025 gives 1966 - 1933 = 33. The max keeps
        // the range from inverting when that cap falls below 24.
        const int youngest = 24, oldest = std::min(58, m.admitted.year() - (today.year() - 92));
        // Days only go up to 28, so every month gives a valid date.
        m.birth = QDate(m.admitted.year() - r.range(youngest, std::max(youngest, oldest)), r.range(1, 12), r.range(1, 28));
        m.sex = r.chance(0.82) ? 1 : 2;
        const lists::Name &sur = r.pick(lists::kSurnames);
        const lists::Name &given = r.pick(m.sex == 1 ? lists::kMaleNames : lists::kFemaleNames);
        // An ideographic space separates surname and given name, in the kana too, before the kana
        // is made half-width.
        m.name = U(sur.kanji) + QChar(0x3000) + U(given.kanji);
        m.kana = ToHalfWidthKatakana(U(sur.kana) + QChar(0x3000) + U(given.kana));

        const Place &office = randomPlace(r);
        m.branch = office.branch;
        m.office = randomAddress(r, office);
        if (r.chance(0.3))
            m.office.line3 = U(r.pick(lists::kBuildings)) + QStringLiteral("%1階").arg(r.range(1, 8));
        m.office.fax = r.chance(0.85) ? phone(r, office.areaCode) : QString();
        // Home is in the office's place 70% of the time. Otherwise it is another drawn place,
        // restricted to the office's branch 60% of the time.
        m.home = randomAddress(r, r.chance(0.7) ? office : randomPlace(r, r.chance(0.6) ? office.branch : 0));
        if (r.chance(0.4))
            m.home.tel = QStringLiteral("0%1-%2-%3").arg(std::array{70, 80, 90}[size_t(r.range(0, 2))]).arg(digits(r, 4)).arg(digits(r, 4));
        m.corporate = r.chance(0.15);
        // partner and employee exclude each other and are only ever set for corporate members.
        m.partner = m.corporate && r.chance(0.7);
        m.employee = m.corporate && !m.partner;
        const QString surname = U(sur.kanji);
        m.officeName = m.corporate ? QStringLiteral("カルメド法人") + surname + QStringLiteral("事務所")
                                   : surname + QStringLiteral("カルメド事務所");
        m.sendHome = r.chance(0.2);
        m.noPrint = r.chance(0.01);
        // Only members admitted in the last generated fiscal year can get this flag, which is
        // written as EditFlag.
        m.transfer = m.admitted >= QDate(lastNendo_, 4, 1) && r.chance(0.1);
        // Index 0 has no weight: codes 1 to 3, and the old scheme for early members.
        m.sikaku = m.admitted.year() < 1980 && r.chance(0.3) ? 4 : r.weighted({0, 70, 12, 18});
        if (r.chance(0.35))
            m.email = QStringLiteral("office%1@example.jp").arg(m.no);
        if (r.chance(0.1))
            m.url = QStringLiteral("https://www.example.jp/%1/").arg(m.no);
        if (r.chance(0.03))
            m.remark = r.chance(0.5) ? QStringLiteral("郵便物は事務所宛て") : QStringLiteral("電話連絡は午後");
        if (r.chance(0.2)) {
            // The set drops duplicate codes, so two draws may leave one code. The codes are stored
            // in ascending order.
            std::set<int> held;
            const int n = r.range(1, 2);
            for (int k = 0; k < n; ++k)
                held.insert(r.pick(lists::kEtcSikaku).code);
            m.etcSikaku.assign(held.begin(), held.end());
        }
        if (r.chance(0.08)) {
            std::set<int> held;
            const int n = r.range(1, 2);
            for (int k = 0; k < n; ++k)
                held.insert(r.pick(lists::kBukai).code);
            m.bukai.assign(held.begin(), held.end());
        }

        // Dues: the roster, exemptions, the federation and how the member pays.
        const int age = m.birth.daysTo(today) / 365;
        // The age is an approximation from days / 365. Half of those aged 80 or more are exempt,
        // plus 1% of anyone.
        m.exempt = (age >= 80 && r.chance(0.5)) || r.chance(0.01);
        m.federation = r.chance(0.7);
        // The weights 45, 30, 15 and 10 line up with Monthly, Yearly, HalfYearly and Late.
        const int style = r.weighted({45, 30, 15, 10});
        m.style = PayStyle(style);
        if (m.style == PayStyle::Late) {
            // Most owe for the last months; a few have owed for years.
            const QDate owes = today.addMonths(-(r.chance(0.8) ? r.range(1, 20) : r.range(21, 12 * o_.years)));
            // lateFrom pairs the fiscal year with the calendar month, the same form paidOn
            // compares against. For example, owing from 2024-02 gives 202302.
            m.lateFrom = fiscalYearOf(owes) * 100 + owes.month();
        }
        Registration reg;
        reg.branch = m.branch;
        reg.from = m.admitted;
        // Closures and moves fall no earlier than the first generated fiscal year or six months
        // after admission, and at least 30 days before today. A member admitted too late for this
        // window gets neither.
        const QDate earliestEvent = std::max(firstStart_, m.admitted.addMonths(6));
        const QDate latestEvent = today.addDays(-30);
        // The closure chance grows with the span at 2% per year, for example 10% over five years.
        // Moves are only tried when there is no closure.
        if (earliestEvent < latestEvent && r.chance(0.02 * o_.years)) {
            m.closed = r.dateBetween(earliestEvent, latestEvent);
            const int closedAge = m.birth.daysTo(m.closed) / 365;
            // From age 75 the reason is one of two entries. Younger members draw from five
            // entries, where one entry is listed twice and so comes twice as often.
            if (closedAge >= 75)
                m.closedReason = r.chance(0.6) ? QStringLiteral("死亡") : QStringLiteral("高齢のため");
            else
                m.closedReason = std::array{QStringLiteral("廃業"), QStringLiteral("転出"), QStringLiteral("転出"),
                                            QStringLiteral("健康上の理由"), QStringLiteral("死亡")}[size_t(r.range(0, 4))];
            reg.until = m.closed;
        } else if (earliestEvent < latestEvent && r.chance(0.025)) {
            // A move of the office to another branch: the old registration
            // closes at the change date, the new one starts a month later.
            const QDate moved = r.dateBetween(earliestEvent, latestEvent);
            reg.until = moved;
            m.roster.push_back(reg);
            // Redraws until a place of another branch comes up, so the places must span at least
            // two branches for this loop to end.
            const Place &to = [&]() -> const Place & {
                for (;;) {
                    const Place &p = randomPlace(r);
                    if (p.branch != m.branch)
                        return p;
                }
            }();
            Registration next;
            next.branch = to.branch;
            next.from = moved.addMonths(1);
            next.oldBranch = m.branch;
            next.moved = moved;
            // reg becomes the second, still open registration, and it is pushed below like any
            // single registration.
            reg = next;
            m.branch = to.branch;
            m.office = randomAddress(r, to);
            m.office.fax = phone(r, to.areaCode);
            m.changed = moved;
            m.changedReason = QStringLiteral("事務所移転");
        }
        // Every member ends with one or two registrations. The last one is open unless the member
        // closed.
        m.roster.push_back(reg);
        // Only members without a move can get a separate change. It is dated within the last
        // fifteen years and not before admission.
        if (!m.changed.isValid() && r.chance(0.08)) {
            m.changed = r.dateBetween(std::max(m.admitted, today.addYears(-15)), today.addDays(-7));
            m.changedReason = r.chance(0.5) ? QStringLiteral("事務所名称変更") : QStringLiteral("住所変更");
        }
        if (r.chance(0.005))
            m.reissued = r.dateBetween(m.issued, today.addDays(-1));
    }
}

void Generator::makeAssistants()
{
    const QDate today = o_.today;
    for (int i = 0; i < int(members_.size()); ++i) {
        const Member &m = members_[size_t(i)];
        // A stream of its own from the member seed, so assistants never shift member or term
        // draws.
        Rng r(mix(m.seed ^ 0xa55));
        // Only members who have not closed get assistants, 12% of them, with one or two each.
        if (!r.chance(0.12) || m.closed.isValid())
            continue;
        const int n = r.chance(0.2) ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            Assistant a;
            a.member = i;
            const bool male = r.chance(0.4);
            const lists::Name &sur = r.pick(lists::kSurnames);
            const lists::Name &given = r.pick(male ? lists::kMaleNames : lists::kFemaleNames);
            a.name = U(sur.kanji) + QChar(0x3000) + U(given.kanji);
            a.kana = ToHalfWidthKatakana(U(sur.kana) + QChar(0x3000) + U(given.kana));
            // Installation falls between 1995-04-01 or admission, whichever is later, and 20 days
            // before today.
            a.installed = r.dateBetween(std::max(m.admitted, QDate(1995, 4, 1)), today.addDays(-20));
            a.issued = a.installed.addDays(r.range(7, 20));
            // Age at installation is 22 to 55 years plus up to 364 days.
            a.birth = a.installed.addYears(-r.range(22, 55)).addDays(-r.range(0, 364));
            // The assistant's home lies in the member's current branch.
            a.home = randomAddress(r, randomPlace(r, m.branch));
            if (r.chance(0.15))
                a.abolished = r.dateBetween(a.issued, today.addDays(-1));
            assistants_.push_back(a);
        }
    }
    // Codes are the Heisei fiscal year of installation x 100 + a number.
    std::stable_sort(assistants_.begin(), assistants_.end(),
                     [](const Assistant &a, const Assistant &b) { return a.installed < b.installed; });
    int last = 0;
    for (Assistant &a : assistants_) {
        // For example, installation in fiscal 2005 gives 1701 as the first code of that year. Each
        // code is also at least one above the previous, so codes stay unique and a crowded year
        // spills past its hundred.
        a.code = std::max((fiscalYearOf(a.installed) - 1988) * 100 + 1, last + 1);
        last = a.code;
    }
}

void Generator::makeTerms()
{
    // Two-year terms from the general meeting in May; posts of the
    // association and of each branch, held by members of some standing.
    struct Post {
        // code is the Yakuin code, count the number of seats to fill, and branch whether the post
        // repeats for each branch.
        int code, count;
        bool branch;
    };
    // The first six posts belong to the association and the last three to each branch. Branch
    // codes are 1-based, as in makePlaces.
    const Post posts[] = {{1, 1, false}, {2, 3, false}, {3, 1, false}, {4, 6, false}, {5, 20, false}, {6, 2, false},
                          {7, 1, true},  {8, 2, true},  {9, 4, true}};
    // Terms start every second fiscal year from the first. For example, 2020 gives 2020-05-28 to
    // 2022-05-27.
    for (int y = firstNendo_; y <= lastNendo_; y += 2) {
        const QDate from(y, 5, 28), to = QDate(y + 2, 5, 27);
        // Within one term, a member holds at most one post, across association and branch posts
        // alike.
        std::set<int> taken;
        for (const Post &p : posts) {
            const int branches = p.branch ? int(lists::kBranches.size()) : 1;
            for (int b = 1; b <= branches; ++b) {
                std::vector<int> pool;
                for (int i = 0; i < int(members_.size()); ++i) {
                    const Member &m = members_[size_t(i)];
                    // Candidates have been members for at least ten years at the term's start, and
                    // do not close before its end. Branch posts also require the member's current
                    // branch.
                    if (taken.count(i) || m.admitted.addYears(10) > from || (m.closed.isValid() && m.closed < to)
                        || (p.branch && m.branch != b))
                        continue;
                    pool.push_back(i);
                }
                // Seats are drawn from rng_ without replacement. An exhausted pool leaves the
                // remaining seats empty.
                for (int k = 0; k < p.count && !pool.empty(); ++k) {
                    const int at = rng_.range(0, int(pool.size()) - 1);
                    const int who = pool[size_t(at)];
                    pool.erase(pool.begin() + at);
                    taken.insert(who);
                    Term t{who, p.code, from, to, QString()};
                    if (p.branch)
                        t.title = U(lists::kBranches[size_t(b - 1)].name)
                                  + (p.code == 7 ? QStringLiteral("長") : p.code == 8 ? QStringLiteral("副支部長") : QStringLiteral("幹事"));
                    terms_.push_back(t);
                }
            }
        }
    }
}

// When the month was paid, or nothing while it is owed. Payments never lie
// after the reference date.
std::optional<QDate> Generator::paidOn(const Member &m, Rng &r, const Registration &reg, int nendo, int month) const
{
    // nenGetu pairs the fiscal year with the calendar month, the same form as lateFrom.
    const int nenGetu = nendo * 100 + month;
    // start is the later of the fiscal year's first day and the first of the registration's
    // starting month.
    const QDate start = std::max(QDate(nendo, 4, 1), QDate(reg.from.year(), reg.from.month(), 1));
    QDate d;
    switch (m.style) {
    case PayStyle::Monthly:
        // Monthly payers pay on the 27th of the month itself, in the calendar year cellDate works
        // out.
        d = cellDate(nendo, month, 27);
        break;
    case PayStyle::Yearly:
        // One date for the whole year, 10 to 59 days after start. It is fixed by member and year
        // without using r, so every month of that year shares it.
        d = start.addDays(10 + int(mix(m.seed ^ uint64_t(nendo)) % 50));
        break;
    case PayStyle::HalfYearly: {
        // First-half months date from start. Second-half months date from October 1, or from start
        // if that is later.
        const QDate half = month >= 4 && month <= 9 ? start : std::max(QDate(nendo, 10, 1), start);
        // The offset is 5 to 44 days, taken from mix of the seed and nenGetu / 4 rather than from
        // r.
        d = half.addDays(5 + int(mix(m.seed ^ uint64_t(nenGetu / 4)) % 40));
        break;
    }
    case PayStyle::Late: {
        // Every month from lateFrom on stays owed.
        if (nenGetu >= m.lateFrom)
            return std::nullopt;
        // Paid in lumps a while after each quarter.
        const int q = (month >= 4 ? month - 4 : month + 8) / 3;
        const int lastMonth = kFiscalMonths[q * 3 + 2];
        // The payment falls 1 to 4 months after the first of the quarter's last month, plus 0 to
        // 27 days. Because this uses r, the order in which writeDues asks for months fixes the
        // dates.
        d = cellDate(nendo, lastMonth, 1).addMonths(1 + r.range(0, 3)).addDays(r.range(0, 27));
        break;
    }
    }
    // A payment date still in the future means the month is marked as owed.
    if (d > o_.today)
        return std::nullopt;
    return d;
}

void Generator::writeCodes(Database &db)
{
    // The com update and all code tables commit together.
    Transaction tx(db);
    {
        // Only the first row in descending Ki order is edited. An empty com table is left as it
        // is.
        Recordset com(db, QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
        if (!com.eof()) {
            com.edit();
            com.setField(QStringLiteral("Kaisya"), text(U(lists::kAssociation)));
            com.setField(QStringLiteral("Tel"), text(QStringLiteral("054-255-2130")));
            com.setField(QStringLiteral("Fax"), text(QStringLiteral("054-255-2131")));
            // The association's address is the first town of the first place, so places_ must not
            // be empty.
            com.setField(QStringLiteral("yubin"), text(places_.front().towns.front().postal));
            com.setField(QStringLiteral("Addr1"), text(U(lists::kPrefecture) + places_.front().name + places_.front().towns.front().name));
            com.setField(QStringLiteral("Addr2"), text(QStringLiteral("2丁目5番地の1 カルメド会館")));
            com.update();
        }
    }
    TableWriter sibu(db, QStringLiteral("Sibu")), chiku(db, QStringLiteral("Chiku")), zip(db, QStringLiteral("Zip"));
    // A loaded postal directory keeps its own rows for a code it holds.
    QSet<QString> loadedZip;
    {
        // Stored postal codes have no hyphen, which is why the town codes below have theirs
        // removed before the lookup.
        Statement st(db, QStringLiteral("SELECT DISTINCT Yubin FROM Zip"));
        while (st.next())
            loadedZip.insert(st.value(0).toString());
    }
    int b = 0;
    for (const lists::Branch &branch : lists::kBranches) {
        ++b;
        // Branch codes are 1-based in list order, matching Place.branch.
        sibu.add({{"Code", shortInt(b)}, {"Namae", text(U(branch.name))}, {"Log", text(branchLogs_[size_t(b - 1)])}});
    }
    // Chiku codes run from 1 across all towns, in places_ order.
    int code = 0;
    for (const Place &p : places_)
        for (const Town &t : p.towns) {
            chiku.add({{"Code", shortInt(++code)}, {"SibuCode", shortInt(p.branch)}, {"yubin", text(t.postal)},
                       {"KuSiGun", text(p.name)}, {"Machi", text(t.name)}});
            const QString yubin = QString(t.postal).remove(QLatin1Char('-'));
            // Town codes are unique, so each code missing from the directory gets exactly one Zip
            // row.
            if (!loadedZip.contains(yubin))
                zip.add({{"Yubin", text(yubin)}, {"Ken", text(U(lists::kPrefecture))}, {"KuSiGun", text(p.name)},
                         {"Machi", text(t.name)}});
        }
    // These code tables all share the same Code and Namae layout.
    const std::pair<const char *, std::span<const lists::Code>> tables[] = {
        {"Bukai", lists::kBukai}, {"Sikaku", lists::kSikaku}, {"EtcSikaku", lists::kEtcSikaku},
        {"HaigyouRiyu", lists::kHaigyouRiyu}, {"Bunrui", lists::kBunrui}, {"Katagaki", lists::kKatagaki},
        {"Kubun", lists::kKubun}, {"Kaigi", lists::kKaigi}, {"Bu", lists::kBu}, {"Iin", lists::kIin}};
    for (const auto &[table, rows] : tables) {
        TableWriter w(db, QString::fromLatin1(table));
        for (const lists::Code &c : rows)
            w.add({{"Code", shortInt(c.code)}, {"Namae", text(U(c.name))}});
    }
    TableWriter yakuin(db, QStringLiteral("Yakuin"));
    for (const lists::Code &c : lists::kYakuin)
        yakuin.add({{"Code", shortInt(c.code)}, {"Namae", text(U(c.name))}, {"Priority", shortInt(c.code)}});
    TableWriter kaihi(db, QStringLiteral("Kaihi"));
    // One Kaihi row per generated fiscal year, with the entry fee, the dues rate and the
    // federation rate.
    for (int y = firstNendo_; y <= lastNendo_; ++y)
        kaihi.add({{"Nendo", shortInt(y)}, {"Nyukaikin", Value(Currency::fromInt(100000))},
                   {"Kaihi", Value(kaihiOf(y))}, {"Renmei", Value(renmeiOf(y))}});
    tx.commit();
}

void Generator::writeMembers(Database &db)
{
    const QDate today = o_.today;
    constexpr int kBatch = 500;
    // Each batch of 500 members gets its own transaction and fresh writers.
    for (int start = 0; start < int(members_.size()); start += kBatch) {
        Transaction tx(db);
        TableWriter kaiin(db, QStringLiteral("Kaiin")), bikou(db, QStringLiteral("Bikou")),
            etc(db, QStringLiteral("EtcSikakuData")), bukai(db, QStringLiteral("BukaiData")),
            henkou(db, QStringLiteral("KaiinHenkouData")), haigyou(db, QStringLiteral("KaiinHaigyouData")),
            saihakou(db, QStringLiteral("KaiinSaihakouData")), kosin(db, QStringLiteral("KaiinKosinData"));
        const int end = std::min(start + kBatch, int(members_.size()));
        for (int i = start; i < end; ++i) {
            const Member &m = members_[size_t(i)];
            // Valid five years from issue; renewed every five years since.
            QDate validUntil = m.issued.addYears(5);
            std::vector<QDate> renewals;
            // For example, issued 2010-06-01, today 2025-02-10 and first start 2020-04-01:
            // validity moves to 2015, 2020, then 2025-06-01. Only 2025-06-01 is recorded, since
            // its period starts on 2020-06-01, on or after the first start, and KosinBi becomes
            // 2025-06-01.
            while (validUntil < today) {
                validUntil = validUntil.addYears(5);
                if (validUntil.addYears(-5) >= firstStart_)
                    renewals.push_back(validUntil);
            }
            // Kojin and Hojin are complements, Syain and Siyonin come from partner and employee,
            // and the home fax is always blank.
            kaiin.add({{"DelFlag", shortInt(0)}, {"KanriNo", text(m.kanriNo)}, {"KaiinNo", Value(m.no)},
                       {"Kana", text(m.kana)}, {"Namae", text(m.name)}, {"NyukaiBi", date(m.admitted)},
                       {"TorokuBi", date(m.registered)}, {"BirthDay", date(m.birth)}, {"Sex", shortInt(m.sex)},
                       {"SibuCode", shortInt(m.branch)}, {"Kojin", shortInt(m.corporate ? 0 : 1)},
                       {"Hojin", shortInt(m.corporate ? 1 : 0)}, {"Syain", shortInt(m.partner)},
                       {"Siyonin", shortInt(m.employee)}, {"SendFlag", shortInt(m.sendHome)},
                       {"PrtFlag", shortInt(m.noPrint)}, {"KosinBi", date(validUntil)},
                       {"EditFlag", shortInt(m.transfer)}, {"SyokiToroku", date(m.issued)},
                       {"yubin", text(m.home.postal)}, {"Addr1", text(m.home.line1)}, {"Addr2", text(m.home.line2)},
                       {"Addr3", text(m.home.line3)}, {"Tel", text(m.home.tel)}, {"Fax", text(QString())},
                       {"oNamae", text(m.officeName)}, {"oYubin", text(m.office.postal)},
                       {"oAddr1", text(m.office.line1)}, {"oAddr2", text(m.office.line2)},
                       {"oAddr3", text(m.office.line3)}, {"oTel", text(m.office.tel)}, {"oFax", text(m.office.fax)},
                       {"Url", text(m.url)}, {"EMAIL", text(m.email)}, {"Fnet", text(QString())},
                       {"ID", text(QString())}, {"Pass", text(QString())}, {"Kirikae", shortInt(0)},
                       {"SikakuCode", shortInt(m.sikaku)}, {"Bikou", text(QString())}});
            // Every member gets one Bikou row. An empty remark is written as a single space by
            // text.
            bikou.add({{"KaiinNo", Value(m.no)}, {"Bikou", text(m.remark)}});
            for (int c : m.etcSikaku)
                etc.add({{"KanriNo", text(m.kanriNo)}, {"KaiinNo", Value(m.no)}, {"EtcSikakuCode", shortInt(c)}});
            for (int c : m.bukai)
                bukai.add({{"KanriNo", text(m.kanriNo)}, {"KaiinNo", Value(m.no)}, {"BukaiCode", shortInt(c)}});
            if (m.changed.isValid())
                henkou.add({{"KaiinNo", Value(m.no)}, {"Eda", shortInt(1)}, {"HenkouBi", date(m.changed)},
                            {"Riyuu", text(m.changedReason)}});
            if (m.closed.isValid())
                haigyou.add({{"KaiinNo", Value(m.no)}, {"Eda", shortInt(1)}, {"HaigyouBi", date(m.closed)},
                             {"Riyuu", text(m.closedReason)}});
            if (m.reissued.isValid())
                saihakou.add({{"KaiinNo", Value(m.no)}, {"Eda", shortInt(1)}, {"HakouBi", date(m.reissued)}});
            // Renewal rows are numbered from 1 through Eda.
            int eda = 0;
            for (const QDate &d : renewals)
                kosin.add({{"KaiinNo", Value(m.no)}, {"Eda", shortInt(++eda)}, {"KosinBi", date(d)}});
        }
        tx.commit();
    }

    // Officer terms and assistants go into one final transaction, after all member batches.
    Transaction tx(db);
    TableWriter yakuin(db, QStringLiteral("YakuinData"));
    for (const Term &t : terms_) {
        const Member &m = members_[size_t(t.member)];
        yakuin.add({{"KanriNo", text(m.kanriNo)}, {"KaiinNo", Value(m.no)}, {"stKikan", date(t.from)},
                    {"edKikan", date(t.to)}, {"Namae", text(m.name)}, {"YakusyokuNamae", Value(t.title)},
                    {"YakuinCode", shortInt(t.post)}});
    }
    TableWriter hojo(db, QStringLiteral("Hojo")), sechi(db, QStringLiteral("HojoSechiData")),
        haisi(db, QStringLiteral("HojoHaisiData")), kosin(db, QStringLiteral("HojoKosinData"));
    for (const Assistant &a : assistants_) {
        const Member &m = members_[size_t(a.member)];
        hojo.add({{"Code", Value(a.code)}, {"KaiinNo", Value(m.no)}, {"KanriNo", text(m.kanriNo)},
                  {"Kana", text(a.kana)}, {"Namae", text(a.name)}, {"yubin", text(a.home.postal)},
                  {"Addr1", text(a.home.line1)}, {"Addr2", text(a.home.line2)}, {"Addr3", text(QString())},
                  {"Tel", text(a.home.tel)}, {"Fax", text(QString())}, {"BirthDay", date(a.birth)},
                  {"DelFlag", shortInt(0)}});
        // Each assistant gets two setup rows: Eda 1 for installation and Eda 2 for issue.
        sechi.add({{"Code", Value(a.code)}, {"Eda", shortInt(1)}, {"SechiBi", date(a.installed)}, {"Riyuu", text(QString())}});
        sechi.add({{"Code", Value(a.code)}, {"Eda", shortInt(2)}, {"SechiBi", date(a.issued)}, {"Riyuu", text(QString())}});
        // Validity runs in three-year steps until it reaches today, or the abolition date if
        // earlier. For example, issued 2018-05-01 with today 2025-02-10 gives 2021, 2024, then
        // 2027-05-01, and only that last date is written.
        QDate valid = a.issued.addYears(3);
        while (valid < std::min(today, a.abolished.isValid() ? a.abolished : today))
            valid = valid.addYears(3);
        kosin.add({{"Code", Value(a.code)}, {"Eda", shortInt(1)}, {"KosinBi", date(valid)}, {"Riyuu", text(QStringLiteral("更新"))}});
        if (a.abolished.isValid())
            haisi.add({{"Code", Value(a.code)}, {"Eda", shortInt(1)}, {"HaisiBi", date(a.abolished)},
                       {"Riyuu", text(QStringLiteral("退職"))}});
    }
    tx.commit();
}

void Generator::writeDues(Database &db)
{
    // Column names of the twelve month cells, in fiscal order, matching kFiscalMonths.
    static const char *const cells[12] = {"4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2", "3"};
    // Payment codes count up across all members and batches, with one counter per payment table,
    // passed by reference into books below.
    int nyukinCode = 0, renmeiCode = 0;
    constexpr int kBatch = 250;
    for (int start = 0; start < int(members_.size()); start += kBatch) {
        Transaction tx(db);
        TableWriter roster(db, QStringLiteral("KaiinKaihi")), yearly(db, QStringLiteral("KaiinRenmeiData")),
            nyukinData(db, QStringLiteral("NyukinData")), renmeiData(db, QStringLiteral("RenmeiData")),
            nyukin(db, QStringLiteral("Nyukin")), renmei(db, QStringLiteral("Renmei"));
        const int end = std::min(start + kBatch, int(members_.size()));
        for (int i = start; i < end; ++i) {
            const Member &m = members_[size_t(i)];
            // A dues stream separate from the member and assistant streams, so late-payment dates
            // depend only on the member.
            Rng r(mix(m.seed ^ 0xd0e5));
            // Every registration row carries the mailing address chosen by sendHome.
            const Address &mail = m.sendHome ? m.home : m.office;
            // Federation amounts summed per fiscal year over all registrations, giving one
            // KaiinRenmeiData row per year.
            std::map<int, Currency> federationYear;
            for (const Registration &reg : m.roster) {
                roster.add({{"KaiinNo", Value(m.no)}, {"SibuCode", shortInt(reg.branch)}, {"Yubin", text(mail.postal)},
                            {"Addr1", text(mail.line1)}, {"Addr2", text(mail.line2)}, {"Addr3", text(mail.line3)},
                            {"Tel", text(mail.tel)}, {"Fax", text(mail.fax)}, {"EinenFlag", shortInt(m.exempt)},
                            {"Renmei", shortInt(m.federation)}, {"NyukaiBi", date(reg.from)},
                            {"TaikaiBi", date(reg.until)}, {"OldSibuCode", shortInt(reg.oldBranch)},
                            {"Hizuke", date(reg.moved)},
                            {"RenmeiNyukaiBi", m.federation && !reg.oldBranch ? date(reg.from) : Value()},
                            {"RenmeiTaikaiBi", m.federation && !reg.oldBranch ? date(reg.until) : Value()},
                            {"DelFlag", shortInt(0)}});
                const int from = ymOf(reg.from);
                // An open registration gets a far-future end, so every later month counts.
                const int until = reg.until.isValid() ? ymOf(reg.until) : 999912;
                for (int y = firstNendo_; y <= lastNendo_; ++y) {
                    // For example, a registration from 202306 skips fiscal 2022, whose last month
                    // 202303 comes before it.
                    if (cellYm(y, 3) < from || cellYm(y, 4) > until)
                        continue;   // no month of the year lies in the window
                    int marks[12];
                    QDate paid[12];
                    for (int k = 0; k < 12; ++k) {
                        const int month = kFiscalMonths[k];
                        const int ym = cellYm(y, month);
                        // A month outside the registration is marked 0, a paid month 1, and an
                        // owed month -1.
                        if (ym < from || ym > until) {
                            marks[k] = 0;
                            continue;
                        }
                        // paidOn runs once per month before either book is written. Exempt members
                        // still take r draws, and both books get the same marks and dates.
                        const auto d = paidOn(m, r, reg, y, month);
                        marks[k] = d ? 1 : -1;
                        if (d)
                            paid[k] = *d;
                    }
                    // Dues are skipped for exempt members, and the federation book for members not
                    // in it.
                    const struct {
                        bool wanted;
                        TableWriter &calendar, &payments;
                        int &code;
                        Currency rate;
                    } books[] = {{!m.exempt, nyukinData, nyukin, nyukinCode, kaihiOf(y)},
                                 {m.federation, renmeiData, renmei, renmeiCode, renmeiOf(y)}};
                    for (const auto &book : books) {
                        if (!book.wanted)
                            continue;
                        // Written through rs() because the month columns are named at run time.
                        // These rows skip TableWriter's counter, hence the closes below.
                        Recordset &rs = book.calendar.rs();
                        rs.addNew();
                        rs.setField(QStringLiteral("KaiinNo"), Value(m.no));
                        rs.setField(QStringLiteral("Nendo"), shortInt(y));
                        rs.setField(QStringLiteral("SibuCode"), shortInt(reg.branch));
                        for (int k = 0; k < 12; ++k)
                            rs.setField(QString::fromLatin1(cells[k]), shortInt(marks[k]));
                        rs.update();
                        for (int k = 0; k < 12; ++k) {
                            if (marks[k] != 1)
                                continue;
                            // book.code refers to the table's shared counter, so codes keep rising
                            // across years and members.
                            book.payments.add({{"Code", Value(++book.code)}, {"KaiinNo", Value(m.no)},
                                               {"SibuCode", shortInt(reg.branch)},
                                               {"NenGetu", Value(y * 100 + kFiscalMonths[k])},
                                               {"Hizuke", date(paid[k])}, {"Gaku", Value(book.rate)}});
                            // Only federation payments add to the yearly totals. Comparing writer
                            // addresses tells the two books apart.
                            if (&book.payments == &renmei)
                                federationYear[y] += book.rate;
                        }
                    }
                    // The record sets keep what they wrote; drop it now and then.
                    if (nyukinData.rs().recordCount() > 512)
                        nyukinData.rs().close();
                    if (renmeiData.rs().recordCount() > 512)
                        renmeiData.rs().close();
                }
            }
            for (const auto &[y, amount] : federationYear)
                yearly.add({{"KaiinNo", Value(m.no)}, {"Nendo", shortInt(y)}, {"Kaihi", Value(amount)}});
        }
        tx.commit();
        // Progress is reported after each committed batch.
        say(QStringLiteral("会費 %1 / %2 人").arg(end).arg(members_.size()));
    }
}

// Code tables first, then members and their side tables, then dues.
void Generator::write(Database &db)
{
    say(QStringLiteral("コード表"));
    writeCodes(db);
    say(QStringLiteral("会員 %1 人").arg(members_.size()));
    writeMembers(db);
    writeDues(db);
}

} // namespace

AssociationReport GenerateAssociation(const AssociationOptions &options,
                                      const std::function<void(const QString &)> &progress)
{
    // Rejects counts below one, an invalid reference date, and a folder that cannot be created or
    // already holds a database.
    if (options.members < 1 || options.years < 1)
        throw std::runtime_error("会員数と年度数は 1 以上にしてください。");
    if (!options.today.isValid())
        throw std::runtime_error("基準日が正しくありません。");
    QDir dir(options.folder);
    // mkpath on "." creates the folder and any missing parents, and returns false if it cannot.
    if (options.folder.isEmpty() || !dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("作業フォルダーを作成できません。");
    if (QFile::exists(dir.filePath(QStringLiteral("KR.MDB"))))
        throw std::runtime_error("作業フォルダーには既に KR.MDB があります。");

    FirstRunInput in;
    in.loginPassword = options.loginPassword;
    in.duesPassword = options.duesPassword;
    in.today = options.today;
    in.zipCsvPath = options.zipCsvPath;
    // The work folder is prepared before the model is built and the database is opened.
    PrepareWorkFolder(dir.path(), in);

    QElapsedTimer clock;
    clock.start();
    Generator g(options, progress);
    g.build();
    auto db = OpenWorkDatabase(dir.filePath(QStringLiteral("KR.MDB")), DatabaseKey(dir.path()));
    // The payment indexes outgrow the default page cache of a connection;
    // pages that must be decrypted again and again would dominate the time.
    db->exec(QStringLiteral("PRAGMA cache_size = -262144"));
    g.write(*db);

    AssociationReport report;
    // The time covers building and writing the model, not the counting and checking below.
    report.seconds = double(clock.nsecsElapsed()) / 1e9;
    for (const QString &t : GeneratedTables())
        report.counts.append({t, db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toInt64()});
    // integrity_check returns its first result as text.
    report.integrity = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    {
        Statement st(*db, QStringLiteral("SELECT Namae, Log FROM Sibu ORDER BY Code"));
        while (st.next())
            report.branchPasswords.append({st.value(0).toString().trimmed(), st.value(1).toString()});
    }
    return report;
}

} // namespace kr::bench
