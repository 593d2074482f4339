#pragma once

#include <QVBoxLayout>

#include "presentation/screens/placeholder_page.h"
#include "presentation/widgets/global_app_bar.h"

// Screens whose issues have not landed yet, under their own class names so that the route table is
// already the real one. Each is replaced by its screen when that lands.
