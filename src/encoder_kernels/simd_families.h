// Every family that the files of members instantiate.
#pragma once

#include "encoder_kernels/fdct_simd.h"
#include "encoder_kernels/global_motion_families.h"
#include "encoder_kernels/interlace_family.h"
#include "encoder_kernels/matching_families.h"
#include "encoder_kernels/mean_deviation.h"
#include "encoder_kernels/quantisation_simd.h"
#include "encoder_kernels/reconstruction_simd.h"
#include "encoder_kernels/residual_families.h"
#include "encoder_kernels/statistics_simd.h"
