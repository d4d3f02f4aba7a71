// The pixel-row kernels built as a processor without x86-64's vectors builds them (arm64, a
// 32-bit x86 without SSE2): this file and the kernels' own are compiled with __SSE2__ undefined
// and the vector sets left out, so the portable kernels are the ones without vectors.
#if defined(__SSE2__) || !defined(PIXROWS_PORTABLE_ONLY)
#error "built as a processor without SSE2 builds it"
#endif

#include "../pixrows_cases.h"

TEST(PixRowsWithoutVectors, EveryLengthAndAlignmentMatchesThePlainLoop)
{
    expectEveryRowMatchesThePlainLoop({pixrows::Kernels::Best, pixrows::Kernels::Portable});
}
