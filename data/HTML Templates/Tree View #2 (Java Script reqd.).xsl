<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- Tree View #2's pages in the photo frame: the thumbnail pages and one page a photo, each
     cut out by its marker. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="ListPages"><xsl:with-param name="n" select="1"/></xsl:call-template>
    <xsl:call-template name="PhotoPages"/>
  </xsl:template>

  <xsl:template name="PageHead">
    <xsl:param name="title"/>
    <head>
      <title><xsl:value-of select="$title"/></title>
      <style type="text/css">
body { margin: 0; padding: 10px 16px; font-family: "Trebuchet MS", Arial, sans-serif; font-size: 13px; }
table.grid { border-collapse: separate; border-spacing: 8px; }
table.grid td { border: 1px solid #ddd6e8; padding: 6px; text-align: center; vertical-align: top; }
table.grid img { border: 0; }
.info { font-size: 11px; color: #444; }
.nav img { border: 0; vertical-align: middle; }
.nav a, .nav span { margin: 0 4px; }
img.full { border: 1px solid #666; }
.detail { vertical-align: top; padding-left: 12px; }
.detail .info { font-size: 13px; color: #000; }
h2 { font-size: 16px; margin: 6px 0; }
.bottom { margin-top: 12px; color: #555; font-size: 11px; }
      </style>
    </head>
  </xsl:template>

  <!-- The menu frame shows titles and banner. -->
  <xsl:template name="PageTop"/>

  <xsl:template name="PageBottom">
    <div class="bottom">
      <xsl:call-template name="Lines">
        <xsl:with-param name="text" select="string($P/TrailingFooter)"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="PhotoCell">
    <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
    <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
    <a href="{$page}"><img src="{concat($thumbPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></a>
    <div><xsl:call-template name="PhotoInfo"/></div>
  </xsl:template>

  <xsl:template name="PhotoBody">
    <xsl:param name="file"/>
    <h2><xsl:value-of select="$file"/></h2>
    <table>
      <tr>
        <td><img class="full" src="{concat($fullPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></td>
        <td class="detail"><xsl:call-template name="PhotoInfo"/></td>
      </tr>
    </table>
  </xsl:template>

</xsl:stylesheet>
