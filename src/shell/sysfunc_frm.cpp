#include "sysfunc_frm.h"

#include "program.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace kr {

namespace {

// A picture that acts as a button: sunken while the mouse button is held
// down on it, clicked on release over it.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent) : QLabel(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }
Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            setFrameShadow(QFrame::Sunken);
        QLabel::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        setFrameShadow(QFrame::Raised);
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            Q_EMIT clicked();
    }
};

// A floppy disk: the save picture.
QPixmap savePicture()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(30, 30, 80));
    p.setBrush(QColor(60, 80, 160));
    p.drawRect(2, 2, 19, 19);
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(6, 2, 11, 7);
    p.setBrush(Qt::white);
    p.drawRect(5, 13, 13, 8);
    return pm;
}

} // namespace

SysFunc_frm::SysFunc_frm()
{
    setDesign(QStringLiteral("System Function"), 5400, 1500);
    addLabel(QStringLiteral("コード"), {240, 300, 900, 285});
    addLabel(QStringLiteral("内容"), {240, 780, 900, 285});
    ebox.set(0, addTextBox({1200, 285, 1500, 315}, 0, {.maxLength = 10, .ime = Ime::Off}));
    ebox.set(1, addTextBox({1200, 765, 3000, 315}, 1, {.maxLength = 50}));
    auto *save = new PictureButton(this);
    save->setPixmap(savePicture());
    save->setToolTip(QStringLiteral("保存"));
    addControl(save, ControlKind::Picture, {4440, 600, 600, 600});
    Btn.set(0, save);
    fields_ = {{.column = QStringLiteral("contents"), .kind = FieldKind::Text, .box = ebox(1), .caption = QStringLiteral("内容")}};
    codeField_ = {{.column = QStringLiteral("Code"), .kind = FieldKind::Number, .box = ebox(0), .caption = QStringLiteral("コード")}};
    // The code is used by Enter, which looks it up.
    DeclareNumberFields(db(), QStringLiteral("zSysFunc"), codeField_, 0);
    DeclareTextSave(ebox(1), {.column = QStringLiteral("zSysFunc.contents"), .buttons = {save}});
    connectCommand(save, &PictureButton::clicked, [this] { saveAndClear(); });
}

void SysFunc_frm::init()
{
    ClearForm(*this);
    shown_.clear();
    shownCode_.reset();
    SelectAllText(ebox(0));
}

bool SysFunc_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_Return && field == ebox(0)) {
        lookUp();
        TruncateToMaxBytes(ebox(0));
        FocusNextField(*this, 0);
        return true;
    }
    if (key == Qt::Key_Return && field == ebox(1)) {
        saveAndClear();
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void SysFunc_frm::lookUp()
{
    // The code is taken as shown only once its row is read: a read that
    // meets another workstation's lock leaves the boxes and what they were
    // shown for as they were.
    const auto code = ReadWholeBox(ebox(0));
    Recordset rs(db(), QStringLiteral("SELECT * FROM zSysFunc WHERE Code = ?"), {Value(code)});
    shownCode_ = code;
    if (!rs.eof()) {
        ShowFields(rs, fields_);
        shown_.take(rs, fields_);
    } else {
        // A code without a row shows empty boxes: a row another
        // workstation adds under it meanwhile is not written over unseen.
        ClearFields(fields_);
        shown_.takeNone(rs, fields_);
    }
    rs.close();
}

void SysFunc_frm::save()
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM zSysFunc WHERE Code = ?"), {Value(ReadWholeBox(ebox(0)))});
    const bool adding = rs.eof();
    if (adding)
        rs.addNew();
    else
        rs.edit();
    // What was shown holds for the row looked up only, not for another code
    // typed over it since.
    const bool shownRow = !adding && !shown_.empty() && shownCode_ == ReadWholeBox(ebox(0));
    WriteFieldsOrRefuse(rs, adding ? codeField_ + fields_ : fields_, shownRow ? &shown_ : nullptr);
    rs.update();
    rs.close();
}

void SysFunc_frm::saveAndClear()
{
    // A refused save throws before the boxes are cleared: the typing stays.
    save();
    ClearForm(*this);
    shown_.clear();
    shownCode_.reset();
    SelectAllText(ebox(0));
}

} // namespace kr

#include "sysfunc_frm.moc"
