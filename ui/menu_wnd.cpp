/*
 * Turns a layout whose top widget is a QMenu into a popup that does not block. Init first closes
 * any menu still open, so one CMenuWnd holds at most one open menu. The menu deletes itself when
 * closed, so the QPointer menu_ becomes null on its own.
 */
#include "ui/menu_wnd.h"

#include "ui/dialog_builder.h"
#include "ui/window_impl_base.h"

#include <QAction>
#include <QMenu>

namespace {

void DeliverChoice(const CMenuWnd::Chosen& chosen, QAction* action)
{
    // An action that opens a sub-menu is not a choice; only leaf items reach the callback.
    if (action->menu())
        return;
    chosen({action->objectName(), action->property("userdata").toString(), action->text(), action->isChecked()});
}

QPoint AlignedOrigin(QPoint point, QSize size, CMenuWnd::Align align)
{
    const bool right = align == CMenuWnd::kAlignRightTop || align == CMenuWnd::kAlignRightBottom;
    const bool bottom = align == CMenuWnd::kAlignLeftBottom || align == CMenuWnd::kAlignRightBottom;
    // The point becomes the chosen corner: point (100, 200), size 80 by 40 and kAlignRightBottom
    // give origin (20, 160).
    return QPoint(right ? point.x() - size.width() : point.x(), bottom ? point.y() - size.height() : point.y());
}

}  // namespace

CMenuWnd::~CMenuWnd()
{
    Close();
}

bool CMenuWnd::Init(WindowImplBase* owner, const QString& layout, QPoint point, Chosen chosen, Align align)
{
    Close();
    QWidget* built = CDialogBuilder::Create(layout, nullptr, owner);
    auto* menu = qobject_cast<QMenu*>(built);
    if (!menu) {
        delete built;
        return false;
    }
    menu_ = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The owner as the connection's context: a choice after it is gone reaches nobody.
    QObject::connect(menu, &QMenu::triggered, owner,
                     [chosen = std::move(chosen)](QAction* action) { DeliverChoice(chosen, action); });
    menu->popup(AlignedOrigin(point, menu->sizeHint(), align));
    return true;
}

void CMenuWnd::Close()
{
    if (menu_)
        menu_->close();
    menu_ = nullptr;
}

bool CMenuWnd::IsOpen() const
{
    return menu_ && menu_->isVisible();
}
