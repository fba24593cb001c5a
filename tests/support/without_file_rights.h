#pragma once
// The calling thread, and every thread it starts from now on, without the rights that let the
// superuser read and write any file whatever its permissions (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER): a file's permissions then hold as they do for a shop's user.
// The tests run as root on some machines, where a file taken away from its owner with chmod would
// still be read. Given back when this goes; nothing to do for a user who never had them.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantrel::test {

class WithoutFileRights {
public:
    WithoutFileRights() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileRights() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace vantrel::test
