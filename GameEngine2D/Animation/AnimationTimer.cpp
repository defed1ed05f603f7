#include "GameEngine2D/Animation/AnimationTimer.h"
