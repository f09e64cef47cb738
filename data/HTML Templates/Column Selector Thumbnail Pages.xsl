<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The Column Selector's list pages: a table with a row a photo (RowsPerPage rows a page) and
     a column for its thumbnail and for each chosen information column. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Column%20Selector%20Heading%20Pages.xsl"/>
  <xsl:import href="Column%20Selector%20Footing%20Pages.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="TablePages"><xsl:with-param name="n" select="1"/></xsl:call-template>
  </xsl:template>

  <xsl:template name="TablePages">
    <xsl:param name="n"/>
    <xsl:variable name="name">
      <xsl:call-template name="ListPageName"><xsl:with-param name="n" select="$n"/></xsl:call-template>
    </xsl:variable>
    <New_Page Name="{$name}"/>
    <xsl:call-template name="Doctype"/>
    <html>
      <xsl:call-template name="PageHead"><xsl:with-param name="title" select="concat('Page ', $n)"/></xsl:call-template>
      <body>
        <xsl:call-template name="PageTop"/>
        <div class="main">
          <xsl:call-template name="PageLinks"><xsl:with-param name="n" select="$n"/></xsl:call-template>
          <table class="columns">
            <tr>
              <th>Photo</th>
              <xsl:for-each select="$P/InfoColumns/InfoColumn">
                <th><xsl:call-template name="InfoHeading"/></th>
              </xsl:for-each>
            </tr>
            <xsl:for-each select="$images[position() &gt; ($n - 1) * $perPage and position() &lt;= $n * $perPage]">
              <xsl:variable name="image" select="."/>
              <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
              <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
              <tr>
                <td><a href="{$page}"><img src="{concat($thumbPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></a></td>
                <xsl:for-each select="$P/InfoColumns/InfoColumn">
                  <td>
                    <xsl:call-template name="Lines">
                      <xsl:with-param name="text">
                        <xsl:call-template name="InfoValue"><xsl:with-param name="image" select="$image"/></xsl:call-template>
                      </xsl:with-param>
                    </xsl:call-template>
                  </td>
                </xsl:for-each>
              </tr>
            </xsl:for-each>
          </table>
          <xsl:call-template name="PageLinks"><xsl:with-param name="n" select="$n"/></xsl:call-template>
        </div>
        <xsl:call-template name="PageBottom"/>
      </body>
    </html>
    <xsl:if test="$n &lt; $pageCount">
      <xsl:call-template name="TablePages"><xsl:with-param name="n" select="$n + 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
