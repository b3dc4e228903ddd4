// The standard controls in one include.
#pragma once

#include "ui/Buttons.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
