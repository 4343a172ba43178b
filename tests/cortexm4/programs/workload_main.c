/* The workload on the target: results at 0x2001B000, their count returned. */
#include "workload.h"

uint32_t results[WORKLOAD_RESULTS] __attribute__((section(".results")));

int main(void) { return (int)workload_run(results); }
