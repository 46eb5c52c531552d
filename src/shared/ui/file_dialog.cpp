#include "file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

namespace kr::ui {

namespace {

// The size column of the dialog's list, in the office's units.
class OfficeSizeColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 1) {
            const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files && !files->isDir(source))
                return OfficeFileSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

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

void FitFileDialog(QFileDialog &dialog)
{
    if (!dialog.testOption(QFileDialog::DontUseNativeDialog))
        return;
    if (!dialog.proxyModel())
        dialog.setProxyModel(new OfficeSizeColumn(&dialog));
    // Every column as wide as its caption and its widest text, however
    // the folder's files arrive.
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (auto *side = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        int widest = 0;
        const QAbstractItemModel *m = side->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            widest = std::max(widest, side->fontMetrics().horizontalAdvance(m->index(r, 0).data().toString()));
        const int icon = side->iconSize().width() > 0 ? side->iconSize().width() : side->fontMetrics().height();
        side->setMinimumWidth(widest + icon + 4 * side->frameWidth() + 24);
    }
}

} // namespace kr::ui
