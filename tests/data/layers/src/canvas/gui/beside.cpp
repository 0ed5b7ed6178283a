#include "exchange/xml_reader.h"
