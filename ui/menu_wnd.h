#pragma once
// Popup menus built from layouts: a ".ui" file whose top widget is a QMenu
// (its <action> entries are the items; the action's objectName is the item
// name, its "userdata" property the user data, sub-QMenus are sub-menus;
// texts may be text identifiers).
// A chosen item reaches the callback given to Init, while the owner lives.

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QMenu;
class WindowImplBase;

struct MenuCmd {
    QString szName;
    QString szUserData;
    QString szText;
    bool bChecked = false;
};

class CMenuWnd {
public:
    // Which corner of the menu sits at the point.
    enum Align { kAlignLeftTop, kAlignRightTop, kAlignLeftBottom, kAlignRightBottom };

    CMenuWnd() = default;
    ~CMenuWnd();
    CMenuWnd(const CMenuWnd&) = delete;
    CMenuWnd& operator=(const CMenuWnd&) = delete;

    using Chosen = std::function<void(const MenuCmd& command)>;

    // Builds the menu and opens it at point (screen coordinates), without
    // blocking. False when the layout is missing or not a menu.
    bool Init(WindowImplBase* owner, const QString& layout, QPoint point, Chosen chosen,
              Align align = kAlignLeftTop);
    void Close();
    bool IsOpen() const;
    QMenu* Menu() const { return menu_.data(); }

private:
    QPointer<QMenu> menu_;
};
