/*
 * Stores the page a panel works for and forwards a panel's question to the first CPanelHost among
 * its parents.
 */
#include "pages/feature_panel.h"

void CFeaturePanel::SetPage(CVelmoraUSBDevice* page)
{
    page_ = page;
}

int CFeaturePanel::AskUser(const QString& textId, bool withCancel) const
{
    for (QObject* holder = parent(); holder; holder = holder->parent()) {
        if (auto* host = dynamic_cast<CPanelHost*>(holder))
            return host->AskUser(textId, withCancel);
    }
    return 0;
}
