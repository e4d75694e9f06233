#include <stdio.h>
#include "greet.h"
#include "../mathlib/mathlib.h"

int main(void)
{
    double a[3] = {1.0, 2.0, 3.0};
    double b[3] = {4.0, 5.0, 6.0};

    greet("world");
    printf("a . b = %g\n", vector_dot(a, b, 3));
    return 0;
}
