#include "mathlib.h"

void matrix_multiply(const double* a, const double* b, double* out, int n)
{
    int i, j, k;

    for (i = 0; i < n; ++i)
        for (j = 0; j < n; ++j) {
            double sum = 0.0;
            for (k = 0; k < n; ++k)
                sum += a[i * n + k] * b[k * n + j];
            out[i * n + j] = sum;
        }
}
