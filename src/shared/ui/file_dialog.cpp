#include "file_dialog.h"

#include "interaction.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace kr::ui {

namespace {

// The columns of the dialog's list (QFileSystemModel's order).
enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, TimeColumn = 3 };

// The dialog's list in the office's words and units, whatever language Qt's
// own texts are in.
class OfficeColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files && index.column() != NameColumn) {
            const QModelIndex source = mapToSource(index);
            const QFileInfo info = files->fileInfo(source);
            switch (index.column()) {
            case SizeColumn:
                if (!files->isDir(source))
                    return OfficeFileSize(files->size(source));
                break;
            case TypeColumn: return OfficeFileType(info);
            case TimeColumn: return OfficeFileTime(files->lastModified(source));
            default: break;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case NameColumn: return QStringLiteral("名前");
            case SizeColumn: return QStringLiteral("サイズ");
            case TypeColumn: return QStringLiteral("種類");
            case TimeColumn: return QStringLiteral("更新日時");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The kinds of file the program's dialogs offer, by extension.
const QHash<QString, QString> &knownKinds()
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("lzh"), QStringLiteral("LZH 圧縮ファイル")},
        {QStringLiteral("zip"), QStringLiteral("ZIP 圧縮ファイル")},
        {QStringLiteral("mdb"), QStringLiteral("Access データベース")},
        {QStringLiteral("xlsx"), QStringLiteral("Excel ワークシート")},
        {QStringLiteral("xls"), QStringLiteral("Excel 97-2003 ワークシート")},
        {QStringLiteral("ods"), QStringLiteral("OpenDocument スプレッドシート")},
        {QStringLiteral("csv"), QStringLiteral("CSV ファイル")},
        {QStringLiteral("pdf"), QStringLiteral("PDF ファイル")},
        {QStringLiteral("doc"), QStringLiteral("Word 97-2003 文書")},
        {QStringLiteral("docx"), QStringLiteral("Word 文書")},
        {QStringLiteral("odt"), QStringLiteral("OpenDocument テキスト")},
        {QStringLiteral("rtf"), QStringLiteral("リッチ テキスト形式")},
        {QStringLiteral("txt"), QStringLiteral("テキスト文書")},
    };
    return kinds;
}

// The widest of the texts in the font.
int widest(const QFontMetrics &fm, const QStringList &texts)
{
    int w = 0;
    for (const QString &t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
    : QFileDialog(parent, caption, folder, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
}

void FileDialog::accept()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text().trimmed() : QString();
    // Several quoted names, or none typed (a choice in the list): Qt's own way.
    if (typed.isEmpty() || typed.contains(QLatin1Char('"'))) {
        QFileDialog::accept();
        return;
    }
    // Taken from the folder shown, not from the program's working folder;
    // a path is taken as it is.
    const QString path = QDir::cleanPath(QDir(directory()).absoluteFilePath(QDir::fromNativeSeparators(typed)));
    const QFileInfo typedInfo(path);
    if (typedInfo.isDir()) {
        setDirectory(typedInfo.absoluteFilePath());
        edit->clear();
        return;
    }
    if (fileMode() == ExistingFile || fileMode() == ExistingFiles) {
        QFileInfo file = typedInfo;
        if (!file.exists() && !defaultSuffix().isEmpty() && !typedInfo.fileName().contains(QLatin1Char('.')))
            file = QFileInfo(path + QLatin1Char('.') + defaultSuffix());
        if (!file.isFile()) {
            MsgBox(typedInfo.fileName() + QStringLiteral("\nファイルが見つかりません。ファイル名を確認して下さい。"),
                   MsgButtons::Ok, MsgIcon::Exclamation, windowTitle().trimmed());
            if (edit) {
                edit->setFocus();
                edit->selectAll();
            }
            return;
        }
        // The file's own name, the default extension added where it was left off.
        if (file.absoluteFilePath() != typedInfo.absoluteFilePath() && edit)
            edit->setText(file.absoluteFilePath());
    }
    QFileDialog::accept();
}

QString OfficeFileSize(qint64 bytes)
{
    const QLocale c = QLocale::c();
    const qint64 kb = (std::max<qint64>(bytes, 0) + 1023) / 1024;
    if (kb < 1024)
        return QLocale(QLocale::Japanese, QLocale::Japan).toString(kb) + QStringLiteral(" KB");
    const double mb = double(bytes) / (1024.0 * 1024.0);
    return (mb < 10 ? c.toString(mb, 'f', 1) : QLocale(QLocale::Japanese, QLocale::Japan).toString(qint64(mb + 0.5)))
        + QStringLiteral(" MB");
}

QString OfficeFileType(const QFileInfo &file)
{
    if (file.isDir())
        return QStringLiteral("ファイル フォルダー");
    const QString ext = file.suffix().toLower();
    if (ext.isEmpty())
        return QStringLiteral("ファイル");
    return knownKinds().value(ext, ext.toUpper() + QStringLiteral(" ファイル"));
}

QString OfficeFileTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

void FitFileDialog(QFileDialog &dialog, double scale)
{
    if (!dialog.testOption(QFileDialog::DontUseNativeDialog))
        return;
    if (!dialog.proxyModel())
        dialog.setProxyModel(new OfficeColumns(&dialog));
    // Qt's own captions in Japanese whatever its translation holds.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開く"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    int sideWidth = 0;
    if (auto *side = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        int widestName = 0;
        const QAbstractItemModel *m = side->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            widestName = std::max(widestName, side->fontMetrics().horizontalAdvance(m->index(r, 0).data().toString()));
        const int icon = side->iconSize().width() > 0 ? side->iconSize().width() : side->fontMetrics().height();
        sideWidth = widestName + icon + 4 * side->frameWidth() + 24;
        side->setMinimumWidth(sideWidth);
    }
    // Every column as wide as its caption and its widest text, however the
    // folder's files arrive; the dialog wide enough for all of them beside
    // the side bar from its first showing, the time and the type included.
    int listWidth = 0;
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = list->header();
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        const QFontMetrics fm = list->fontMetrics();
        const int padding = 2 * fm.horizontalAdvance(QLatin1Char('0')) + list->iconSize().width();
        QStringList types;
        for (const QString &t : knownKinds())
            types << t;
        types << OfficeFileType(QFileInfo(QDir::rootPath()));
        listWidth = fm.horizontalAdvance(QStringLiteral("会費ファイル名の長さ.lzh")) + list->iconSize().width() + padding
                    + fm.horizontalAdvance(QStringLiteral("1,023 KB")) + padding + widest(fm, types) + padding
                    + fm.horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + padding
                    + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
    }
    // At the scale of its font: Qt gave it its size at the font of the
    // program; the texts need the same share more room.
    QSize size = dialog.size();
    if (scale > 0)
        size = QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    const int margins = 4 * dialog.fontMetrics().height();
    size.setWidth(std::max(size.width(), sideWidth + listWidth + margins));
    dialog.resize(size);
    // Wider by what the 場所 box lacks to show the folder's path whole (a
    // deep folder, a long user folder); the window's placing keeps it on
    // the screen, and a path longer than the screen is drawn elided in the
    // middle, its start and the folder's own name kept.
    auto *lookIn = dialog.findChild<QComboBox *>(QStringLiteral("lookInCombo"));
    QLayout *layout = dialog.layout();
    if (lookIn && layout && !lookIn->currentText().isEmpty()) {
        layout->activate();
        QStyleOptionComboBox opt;
        opt.initFrom(lookIn);
        const QRect field = lookIn->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, lookIn);
        // The room Qt's dialog draws the path in: the field beside its icon.
        const int has = field.width() - lookIn->iconSize().width() - 4;
        const int needs = lookIn->fontMetrics().horizontalAdvance(lookIn->currentText());
        if (needs > has)
            dialog.resize(size.width() + needs - has, size.height());
    }
}

} // namespace kr::ui
