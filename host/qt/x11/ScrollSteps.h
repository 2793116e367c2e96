#pragma once

namespace tav {

// Adds up one scroll valuator's movement into whole wheel notches. A
// high-resolution wheel, a touchpad or a desktop's fake input reports a notch
// in several smaller changes (or a notch and a half at once): every whole
// increment moved in one direction is one notch, the rest waits for the next
// change, and turning back starts the count again.
class ScrollSteps {
public:
    // distance is the valuator's change in the device's units, increment the
    // change of one notch (its sign tells which way counts as positive).
    // Returns the whole notches now completed: positive in the increment's
    // direction, negative against it, 0 while less than one has gathered.
    int add(double distance, double increment);

private:
    // The movement not yet counted, in notches.
    double m_pending = 0;
};

} // namespace tav
