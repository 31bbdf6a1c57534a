#pragma once
// CComboEditContainerElementUI: one row of a list whose content comes from
// the layout "XML\CustomControlXML\ComboEditElementItem.xml" (two texts,
// "text1" and "text2", and an edit "delay_edit"). A press selects its row
// in the list around it (with Control held it toggles it); a release
// raises "itemclick", a double click "itemactivate", Enter "itemactivate"
// and "return". The row remembers that the user changed it: an option of
// its content toggled, or Enter in its "delay_edit".

#include "ui/control.h"

#include <QWidget>

class CComboEditContainerElementUI : public QWidget {
    Q_OBJECT
public:
    explicit CComboEditContainerElementUI(QWidget* parent = nullptr);

    CControlUI GetText1() const { return text1_; }
    CControlUI GetText2() const { return text2_; }
    CControlUI GetDelayEdit() const { return delayEdit_; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // Raises "itemactivate" when enabled.
    bool Activate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void WatchChanges();
    void SelectRow(bool toggle);

    CControlUI text1_;
    CControlUI text2_;
    CControlUI delayEdit_;
    bool changed_ = false;
};
