// Compiled with the include root of one layer: builds when that layer may include HEADER.
#define HAL_STRING2(x) #x
#define HAL_STRING(x) HAL_STRING2(x)
#include HAL_STRING(HEADER)
