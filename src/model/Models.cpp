#include "model/Models.h"
