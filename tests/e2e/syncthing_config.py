#!/usr/bin/env python3
"""Makes a Syncthing home that talks to one peer on loopback only: no
discovery, relays, NAT, upgrades or reports; the GUI's REST address and the
listening address on 127.0.0.1; one folder "tavrelo" shared with the peer.
   syncthing_config.py HOME GUI_PORT LISTEN_PORT PEER_ID PEER_PORT FOLDER"""
import sys
import xml.etree.ElementTree as ET

home, gui_port, listen_port, peer_id, peer_port, folder = sys.argv[1:7]
path = home + "/config.xml"
tree = ET.parse(path)
root = tree.getroot()
me = root.find("device").get("id") if root.find("device") is not None else None
opts = root.find("options")


def setopt(name, value):
    for e in opts.findall(name):
        opts.remove(e)
    ET.SubElement(opts, name).text = value


setopt("listenAddress", "tcp://127.0.0.1:" + listen_port)
for name, value in [("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                    ("relaysEnabled", "false"), ("natEnabled", "false"), ("startBrowser", "false"),
                    ("urAccepted", "-1"), ("autoUpgradeIntervalH", "0"), ("crashReportingEnabled", "false"),
                    ("reconnectionIntervalS", "1"), ("setLowPriority", "false")]:
    setopt(name, value)
root.find("gui").find("address").text = "127.0.0.1:" + gui_port
for d in root.findall("device"):
    root.remove(d)
for f in root.findall("folder"):
    root.remove(f)
own_id = sys.argv[7]
for dev_id, addr in [(own_id, "dynamic"), (peer_id, "tcp://127.0.0.1:" + peer_port)]:
    d = ET.SubElement(root, "device", id=dev_id, name=dev_id[:7], compression="metadata", introducer="false")
    ET.SubElement(d, "address").text = addr
    ET.SubElement(d, "autoAcceptFolders").text = "false"
f = ET.SubElement(root, "folder", id="tavrelo", label="tavrelo", path=folder, type="sendreceive",
                  rescanIntervalS="1", fsWatcherEnabled="true", fsWatcherDelayS="1")
for dev_id in (own_id, peer_id):
    ET.SubElement(f, "device", id=dev_id)
ET.SubElement(f, "maxConflicts").text = "10"
ET.SubElement(f, "minDiskFree", unit="%").text = "0"
tree.write(path)
