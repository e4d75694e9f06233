#include "mathlib.h"

double vector_dot(const double* a, const double* b, int n)
{
    double sum = 0.0;
    int i;

    for (i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}
