/*
 * Points the resource manager at the skin folder, registers the colour palette and the program's
 * custom controls, then returns whether the resources loaded.
 */
#include "app/ui_init.h"

#include "app/register_controls.h"
#include "ui/color_palette.h"
#include "ui/control_factory.h"
#include "ui/resource_manager.h"

bool PrepareToolkit(const QString& skinFolder)
{
    CResourceManager& resources = CResourceManager::GetInstance();
    resources.SetResourcePath(skinFolder);
    CControlFactory::GetInstance().RegistControl(QStringLiteral("CColorPaletteUI"),
                                                 CreateControlOf<CColorPaletteUI>);
    RegisterCustomControls();
    return resources.LoadResource();
}
