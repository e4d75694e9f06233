#ifndef MATHLIB_H
#define MATHLIB_H

double vector_dot(const double* a, const double* b, int n);
void matrix_multiply(const double* a, const double* b, double* out, int n);

#endif
