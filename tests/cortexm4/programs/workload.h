/* Integer and floating-point work shared by the target programs and the
   host-side check: the same source compiled for both must give the same
   results. Only fixed-width types; no behaviour the C standard leaves to the
   implementation. */
#ifndef WORKLOAD_H
#define WORKLOAD_H
#include <stdint.h>

#define WORKLOAD_RESULTS 96

#ifdef __cplusplus
extern "C" {
#endif
/* Fills out[0 .. WORKLOAD_RESULTS-1]; returns the number written. */
uint32_t workload_run(uint32_t* out);
#ifdef __cplusplus
}
#endif
#endif
