#include "model/RichDoc.h"
