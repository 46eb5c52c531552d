#include "boundary.h"

#include "cell_write.h"

#include "dialogs.h"
#include "flexgrid.h"
#include "form.h"
#include "index_update.h"
#include "interaction.h"
#include "listing_labels.h"
#include "lock_wait.h"
#include "number_box.h"
#include "scaled_style.h"

#include "shared/db/database.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace kr {

RefusedInput::RefusedInput(const QString &notice, QWidget *field)
    : std::runtime_error(notice.toStdString()), notice_(notice), field_(field)
{
}

RefusedInput::RefusedInput(const QString &notice, QWidget *field, int selectionStart, int selectionLength)
    : std::runtime_error(notice.toStdString()), notice_(notice), field_(field), selectionStart_(selectionStart),
      selectionLength_(selectionLength)
{
}

RefusedInput RefusedInput::keptOut(const QString &notice, QWidget *field)
{
    RefusedInput r(notice, field);
    r.keptOut_ = true;
    return r;
}

namespace ui {

namespace {

bool isRefusedValue(const DbError &e)
{
    const int n = e.number();
    return n == dberr::TypeMismatch || n == dberr::Overflow || n == dberr::InvalidUseOfNull;
}

} // namespace

QString LockedNotice()
{
    return QStringLiteral("他の端末がデータを使用中です。しばらくしてからやり直してください。");
}

QString RefusedValueNotice()
{
    return QStringLiteral("入力された値は保存できません。入力を確かめてください。");
}

QString OverflowNotice()
{
    return QStringLiteral("オーバーフローしました。");
}

ErrorClass ClassifyError(const std::exception &e)
{
    if (dynamic_cast<const RefusedInput *>(&e))
        return ErrorClass::Notice;
    if (const auto *d = dynamic_cast<const DbError *>(&e)) {
        if (d->isLock() || d->isDuplicate() || d->isDiskFault() || isRefusedValue(*d))
            return ErrorClass::Notice;
    }
    return ErrorClass::Fatal;
}

QString NoticeOf(const std::exception &e)
{
    if (const auto *r = dynamic_cast<const RefusedInput *>(&e))
        return r->notice();
    if (const auto *d = dynamic_cast<const DbError *>(&e)) {
        if (d->isLock())
            return LockedNotice();
        if (d->isDuplicate())
            return QStringLiteral("既に存在します。");
        // A sum nobody typed: the typing notice would send the office
        // looking for a mistake in what it typed.
        if (dynamic_cast<const SumOverflow *>(d))
            return OverflowNotice();
        if (isRefusedValue(*d))
            return RefusedValueNotice();
        if (d->isDiskFault())
            return d->description();
    }
    return QString();
}

QString RunTimeMessage(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const DbError *>(&e))
        return QStringLiteral("実行時エラー '%1':\n\n%2").arg(d->number()).arg(d->description());
    return QStringLiteral("実行時エラー:\n\n") + QString::fromLocal8Bit(e.what());
}

std::function<void(const std::exception &)> OnFatalError = [](const std::exception &e) {
    MsgBox(RunTimeMessage(e), MsgButtons::Ok, MsgIcon::Stop);
    QCoreApplication::exit(1);
};

static void handle(const std::exception &e)
{
    if (ClassifyError(e) == ErrorClass::Fatal) {
        if (OnFatalError)
            OnFatalError(e);
        return;
    }
    // Copied before the notice runs its own events.
    QPointer<QWidget> field;
    QPointer<QWidget> window;
    bool typingInEditor = false;
    const auto *refused = dynamic_cast<const RefusedInput *>(&e);
    if (refused) {
        field = refused->field();
        window = field ? field->window() : QApplication::activeWindow();
        typingInEditor = field ? IsCellEditor(field) : window && IsCellEditor(window->focusWidget());
    }
    // A box that decides what is listed beside it goes back to the value
    // listed: the refused one would stand beside rows that are not its own.
    // The part of the refused text that was wrong is then no longer there.
    int selectionStart = refused ? refused->selectionStart() : -1;
    const int selectionLength = refused ? refused->selectionLength() : 0;
    if (field) {
        const auto *edit = qobject_cast<QLineEdit *>(field.data());
        const QString before = edit ? edit->text() : QString();
        ShowListedValue(field);
        if (edit && edit->text() != before)
            selectionStart = -1;
        else if (!refused->isKeptOut())
            BlankLabelsLookedUpFrom(field);   // it names no value the refused box holds
    }
    AlertBox(NoticeOf(e));
    if (field) {
        ShowField(field);
        if (auto *box = qobject_cast<QLineEdit *>(field.data()); box && selectionStart >= 0)
            box->setSelection(selectionStart, selectionLength);
    }
    // A refusal of what a cell editor holds leaves it there to be mended;
    // any other (a save refused) leaves no editor over a row, where it may
    // stand over another row than its text's.
    if (refused && window && !typingInEditor)
        HideCellEditors(*window);
}

void HandleEscapedError(std::exception_ptr error)
{
    // The notice and the run-time message may themselves fail (a window
    // system gone); nothing may leave this function.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            handle(e);
        } catch (...) {
            handle(std::runtime_error("unknown error"));
        }
    } catch (...) {
        QCoreApplication::exit(1);
    }
}

bool Guarded(const std::function<void()> &code)
{
    try {
        code();
        return true;
    } catch (...) {
        HandleEscapedError(std::current_exception());
        return false;
    }
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), lockWait_(std::make_unique<LockWaitWindow>()),
      indexUpdate_(std::make_unique<IndexUpdateWindow>())
{
    InstallScaledStyle();
    SetLockWaiter(lockWait_.get());
    SetIndexUpdateSign(indexUpdate_.get());
}

Application::~Application()
{
    SetIndexUpdateSign(nullptr);
    SetLockWaiter(nullptr);
    indexUpdate_.reset();
    lockWait_.reset();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        // Before the press moves the focus or starts anything, what a cell
        // editor holds is written; refused, the press is not delivered.
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if ((press || type == QEvent::Wheel) && receiver->isWidgetType()
            && !WriteCellEditorsBeforePress(static_cast<QWidget *>(receiver)))
            return true;
        // A press outside the row stores the row changed there, after its
        // editor's write; refused, the press is not delivered either.
        if (press && receiver->isWidgetType()
            && !StoreRowsBeforePress(static_cast<QWidget *>(receiver),
                                     static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            return true;
        // A press on a grid's scroll bar leaves the focus in the grid's editor.
        const ScrollBarPress scrolling(press && receiver->isWidgetType() ? static_cast<QWidget *>(receiver) : nullptr);
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleEscapedError(std::current_exception());
        return true;
    }
}

} // namespace ui
} // namespace kr
