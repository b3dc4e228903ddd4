// The extra controls in one include.
#pragma once

#include "ui/Bevel.h"
#include "ui/Notebook.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"
#include "ui/Timer.h"
